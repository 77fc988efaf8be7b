#pragma once

#include "core/clock.h"
#include "core/launcher.h"
#include "core/messages.h"
#include "core/sysdirs.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

// Test implementations of the seams. Each installs itself on construction and restores the
// standard one on destruction, so a test only declares the seam it needs.

struct RecordedMessage
{
    MsgKind kind;
    QString text;
    MsgButtons buttons;
    QString title;
};

class ScriptedMessages : public MessageService
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    // Answers given in order; when the queue is empty the first button is pressed.
    QQueue<MsgAnswer> answers;
    QList<RecordedMessage> shown;
    // Runs while a message is shown, where a message box would run its own event loop.
    std::function<void()> whileShown;

    MsgAnswer show(MsgKind kind, const QString &text, MsgButtons buttons,
                   const QString &title = {}) override;
    QStringList texts() const;
};

class ManualClock : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    ~ManualClock() override;

    QDateTime current;
    qint64 ticks = 0;
    // When true, sleep() advances the clock instead of waiting.
    bool sleepAdvances = true;

    QDateTime now() const override { return current; }
    qint64 tickCount() const override { return ticks; }
    void sleep(int milliseconds) override;
    void advance(qint64 milliseconds);
};

class RecordingLauncher : public ProgramLauncher
{
public:
    RecordingLauncher();
    ~RecordingLauncher() override;

    QStringList started;
    bool result = true;

    bool start(const QString &commandLine) override;
};

class FixedDirs : public SystemDirs
{
public:
    FixedDirs(QString exe, QString settings);
    ~FixedDirs() override;

    QString exe;
    QString settings;

    QString exeDir() const override { return exe; }
    QString settingsDir() const override { return settings; }
};

// Directory of the committed test fixtures (tests/data).
QString testDataPath(const QString &name = {});
// Directory of the build's programs (PkViewer, pkpage, kivoctl, kivo-gateway).
QString binPath(const QString &program);
