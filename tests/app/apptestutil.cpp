/*
 * Helpers shared by the shell tests. writePage turns a text fixture into a page file. waitFor
 * polls a condition while it runs the event loop. ShellTest saves the working directory and
 * PANO_MESSAGES, resets the run state, and puts all three back after the test.
 */
#include "apptestutil.h"

#include "app/application.h"
#include "core/runstate.h"
#include "page/streamformat.h"
#include "page/textform.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

void writePage(const QString &fixture, const QString &path)
{
    QFile text(testDataPath(QStringLiteral("pages/app/") + fixture + QStringLiteral(".txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << text.fileName().toStdString();
    // The fixture is parsed as text and serialized into the page file format that is written out.
    const QByteArray bytes = PageFile::serialize(TextForm::fromText(text.readAll()));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    // The condition is checked once more after the loop, so one that holds just as the deadline
    // passes still counts.
    return condition();
}

ShellTest::ShellTest()
    : m_startDirectory(QDir::currentPath())
    , m_savedMessagesSetting(qgetenv("PANO_MESSAGES"))
{
    qputenv("PANO_MESSAGES", "stderr");
    runState() = RunState{};
    TApplication::SetTitle(QString());
}

ShellTest::~ShellTest()
{
    QDir::setCurrent(m_startDirectory);
    runState() = RunState{};
    // A variable that was unset before the test is unset again rather than left with an empty
    // value.
    if (m_savedMessagesSetting.isNull())
        qunsetenv("PANO_MESSAGES");
    else
        qputenv("PANO_MESSAGES", m_savedMessagesSetting);
}

QString ShellTest::page(const QString &fixture, const QString &fileName)
{
    const QString path = dir.filePath(fileName);
    writePage(fixture, path);
    return path;
}
