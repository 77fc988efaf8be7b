/*
 * Starts the built viewer as a separate process and checks its exit code, its messages on standard
 * error and, in one test, the picture it writes. runViewer adds two fixed variables to the system
 * environment and then the test's extra ones, so a test can override either of them. It waits up
 * to 30 seconds and returns -1 when the process hangs or crashes. Each test then looks for whole
 * lines in the captured standard error.
 */
#include "apptestutil.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct ViewerRun
{
    // Stays -1 when the run timed out or did not end normally, so tests that expect a refusal also
    // check it differs from -1 to tell a refusal from a crash.
    int exitCode = -1;
    // Non-empty lines of standard error, decoded with the local 8-bit codec.
    QStringList errorLines;
};

// Runs the built viewer with its messages on standard error.
ViewerRun runViewer(const QStringList &arguments, const QProcessEnvironment &extra = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PANO_MESSAGES"), QStringLiteral("stderr"));
    // The offscreen platform lets the viewer create its windows without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Extra variables are inserted last, so they replace both fixed ones and any inherited value.
    for (const QString &key : extra.keys())
        environment.insert(key, extra.value(key));
    process.setProcessEnvironment(environment);
    process.start(binPath(QStringLiteral("PkViewer")), arguments);
    ViewerRun run;
    // A run still going after 30 seconds is killed and returned with exitCode -1 and no lines; the
    // second wait lets the killed process end.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // After a crash Qt's exit code has no meaning, so it is replaced by -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errorLines =
        QString::fromLocal8Bit(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}

TEST(PkViewerProgram, WithoutArgumentAsksForAPage)
{
    const ViewerRun run = runViewer({});
    EXPECT_NE(run.exitCode, 0);
    // Rules out a timeout or crash: only a normal nonzero exit counts as the refusal being tested.
    EXPECT_NE(run.exitCode, -1);
    EXPECT_TRUE(run.errorLines.contains(
        QStringLiteral("Information: You must define a dff-file to run Pano Viewer")))
        << run.errorLines.join(u'\n').toStdString();
}

TEST(PkViewerProgram, MissingPageIsReported)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.dff"));
    const ViewerRun run = runViewer({missing});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.exitCode, -1);
    EXPECT_TRUE(run.errorLines.contains(QStringLiteral("Error: File ") + missing +
                                        QStringLiteral(" does not exist.")))
        << run.errorLines.join(u'\n').toStdString();
}

TEST(PkViewerProgram, AClockSettingThatIsNoLocalTimeStopsTheViewer)
{
    QProcessEnvironment clock;
    clock.insert(QStringLiteral("PANO_CLOCK"), QStringLiteral("31.12.2026 23:59"));
    // The clock is set before anything else: the page is not even looked for.
    const ViewerRun run = runViewer({QStringLiteral("/nonexistent/page.dff")}, clock);
    // The clock value is not in the ISO form the message asks for, so the run ends with 1.
    EXPECT_EQ(run.exitCode, 1);
    // Exactly one line: the clock error alone, with nothing about the page that does not exist.
    EXPECT_EQ(run.errorLines.size(), 1) << run.errorLines.join(u'\n').toStdString();
    EXPECT_TRUE(run.errorLines.contains(
        QStringLiteral("Error: PANO_CLOCK \"31.12.2026 23:59\" is not a local date and time such "
                       "as 2026-12-31T23:59:50")))
        << run.errorLines.join(u'\n').toStdString();
}

TEST(PkViewerProgram, SnapshotDrawsTheRunningPageAndEnds)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.dff"));
    writePage(QStringLiteral("twofaults"), page);
    const QString picture = dir.filePath(QStringLiteral("page.png"));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("PANO_SNAPSHOT"), picture);
    // The snapshot settings reach the viewer through the environment, like the clock in the test
    // above.
    extra.insert(QStringLiteral("PANO_SNAPSHOT_DELAY"), QStringLiteral("200"));

    const ViewerRun run = runViewer({page}, extra);
    // Exit code 0 although the page has read errors: the snapshot run ends by itself.
    EXPECT_EQ(run.exitCode, 0) << run.errorLines.join(u'\n').toStdString();
    // The read errors are listed on standard error after the question.
    EXPECT_TRUE(run.errorLines.contains(
        QStringLiteral("Error reading Container1.Blink: Property does not exist")));
    // The picture must exist and be wider and taller than 100 pixels, which rules out an empty or
    // tiny image.
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 100);
    EXPECT_GT(image.height(), 100);
}

} // namespace
