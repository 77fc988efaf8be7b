/*
 * Checks that a writer process killed while rewriting the active report leaves a whole file.
 * Twenty standing Activated lines are written first. In each of twenty rounds, a helper that keeps
 * adding and acknowledging a transient line is started, killed after a random delay, and the
 * report is read back. The file must start with every standing line in order and hold at most one
 * extra line, which starts with "transient ". Every line must have ten fields with status
 * Activated.
 */
#include "supervision/alarmline.h"
#include "supervision/disktype.h"
#include "support/testseams.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

// The viewer killed at any moment while it rewrites "aktiv.rpt" loses no unacknowledged line:
// the file afterwards is the old or the new one, whole.
TEST(ReportFault, KilledWhileRewritingTheActiveReportLosesNoUnacknowledgedLine)
{
    QTemporaryDir dir;
    ManualClock clock;
    DiskType store(dir.path());
    QStringList standing;
    // Parameters 300 to 319 are used. Each line is expected back with ";Activated" appended.
    for (int i = 0; i < 20; ++i) {
        const QString line = AlarmLines::compose(
            clock.now(), QStringLiteral("LARM.DB"), AlarmLines::AAlarm, 1, 2, 300 + i,
            QStringLiteral("0001"), QStringLiteral("1"), QStringLiteral("standing %1").arg(i));
        store.WriteLarm(DiskType::ActiveReportName, line, {}, DiskType::ActivatedCode);
        standing.append(line + QStringLiteral(";Activated"));
    }
    const QString report = store.reportPath(DiskType::Report::Active);
    QFile original(report);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // These bytes reset the file before the next round.
    const QByteArray standingBytes = original.readAll();
    original.close();

    for (int round = 0; round < 20; ++round) {
        QProcess writer;
        // The helper gets the report directory as its only argument.
        writer.start(binPath(QStringLiteral("supervision_report_writer")), {dir.path()});
        ASSERT_TRUE(writer.waitForStarted(10000));
        // The helper prints once its first round is done, so the kill lands inside the rewriting
        // loop.
        ASSERT_TRUE(writer.waitForReadyRead(10000)) << "the writer did not get going";
        // A moment somewhere inside the rewriting loop.
        QThread::usleep(QRandomGenerator::global()->bounded(20000));
        // SIGKILL gives the helper no chance to clean up. CrashExit confirms it was killed and did
        // not stop by itself.
        ASSERT_EQ(::kill(pid_t(writer.processId()), SIGKILL), 0);
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer stopped by itself";

        const QStringList lines = store.readReport(DiskType::Report::Active);
        // Either the old file or the new one holding one transient line is accepted.
        ASSERT_GE(lines.size(), standing.size()) << "round " << round;
        ASSERT_LE(lines.size(), standing.size() + 1) << "round " << round;
        EXPECT_EQ(lines.mid(0, standing.size()), standing) << "round " << round;
        for (const QString &line : lines) {
            const QStringList fields = AlarmLines::split(line);
            ASSERT_EQ(fields.size(), 10) << line.toStdString();
            EXPECT_EQ(fields[AlarmLines::Status], AlarmLines::Activated);
        }
        if (lines.size() > standing.size()) {
            EXPECT_TRUE(AlarmLines::field(lines.constLast(), AlarmLines::Text)
                            .startsWith(QLatin1String("transient ")));
        }

        // The next round starts from the standing lines alone.
        QFile reset(report);
        // Restores the saved bytes so that each round starts from the standing lines alone.
        ASSERT_TRUE(reset.open(QIODevice::WriteOnly));
        reset.write(standingBytes);
    }
}

} // namespace
