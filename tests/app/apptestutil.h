#pragma once

#include "support/testseams.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A page file made from a text fixture of tests/data/pages/app, written to path.
void writePage(const QString &fixture, const QString &path);

// Runs the event loop until condition holds or timeoutMs pass; returns condition().
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 2000);

// Every test of the shell starts from a fresh run state, answers messages from a script, sleeps
// without waiting, works in a temporary directory and leaves the current directory as found.
// Listings that would open a window go to standard error (PANO_MESSAGES=stderr), whatever the
// environment the test was started in.
class ShellTest : public testing::Test
{
protected:
    ShellTest();
    ~ShellTest() override;

    // A page built from fixture in the temporary directory; returns its path.
    QString page(const QString &fixture, const QString &fileName = QStringLiteral("page.dff"));

    ScriptedMessages messages;
    ManualClock clock;
    QTemporaryDir dir;

private:
    QString m_startDirectory;
    QByteArray m_savedMessagesSetting;
};
