/*
 * Each seam installs itself with its service in the constructor and installs nullptr in the
 * destructor. ScriptedMessages records messages and answers from a queue, ManualClock keeps its
 * own time, and RecordingLauncher records command lines. The path helpers take a directory from an
 * environment variable or fall back to a build-time default.
 */
#include "support/testseams.h"

#include <QDir>
#include <QThread>

ScriptedMessages::ScriptedMessages()
{
    MessageService::install(this);
}

ScriptedMessages::~ScriptedMessages()
{
    MessageService::install(nullptr);
}

MsgAnswer ScriptedMessages::show(MsgKind kind, const QString &text, MsgButtons buttons,
                                 const QString &title)
{
    shown.append({kind, text, buttons, title});
    // whileShown runs after the message is recorded, so it can inspect shown.
    if (whileShown)
        whileShown();
    // An empty queue answers with the first of the offered buttons.
    return answers.isEmpty() ? firstButton(buttons) : answers.dequeue();
}

QStringList ScriptedMessages::texts() const
{
    QStringList result;
    for (const RecordedMessage &m : shown)
        result.append(m.text);
    return result;
}

ManualClock::ManualClock(QDateTime start)
    : current(std::move(start))
{
    Clock::install(this);
}

ManualClock::~ManualClock()
{
    Clock::install(nullptr);
}

void ManualClock::sleep(int milliseconds)
{
    // With sleepAdvances, time moves without waiting. Otherwise the thread really sleeps, and zero
    // or negative waits return at once.
    if (sleepAdvances)
        advance(milliseconds);
    else if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void ManualClock::advance(qint64 milliseconds)
{
    // ticks and current move together by the same milliseconds.
    ticks += milliseconds;
    current = current.addMSecs(milliseconds);
}

RecordingLauncher::RecordingLauncher()
{
    ProgramLauncher::install(this);
}

RecordingLauncher::~RecordingLauncher()
{
    ProgramLauncher::install(nullptr);
}

bool RecordingLauncher::start(const QString &commandLine)
{
    started.append(commandLine);
    return result;
}

FixedDirs::FixedDirs(QString exeDir, QString settingsDir)
    : exe(std::move(exeDir))
    , settings(std::move(settingsDir))
{
    SystemDirs::install(this);
}

FixedDirs::~FixedDirs()
{
    SystemDirs::install(nullptr);
}

QString testDataPath(const QString &name)
{
    QString dir = qEnvironmentVariable("PANO_TEST_DATA");
    if (dir.isEmpty())
        dir = QStringLiteral(PANO_SOURCE_DIR "/tests/data");
    // An empty name returns the directory itself, with no trailing slash.
    return name.isEmpty() ? dir : dir + QLatin1Char('/') + name;
}

QString binPath(const QString &program)
{
    QString dir = qEnvironmentVariable("PANO_BIN_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(PANO_BINARY_DIR "/bin");
    return dir + QLatin1Char('/') + program;
}
