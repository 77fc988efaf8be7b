/*
 * Tests TDialForm, the dial and hang-up window, against a BusRig whose simulated image puts a
 * modem on COM2 in front of module 0.1. Each test builds the image with modemOnCom2, adds a bus on
 * COM2 and hands its port handle to Setup through settingsFor. It then dials and checks the form's
 * memo, the modem.log file in the page directory and the messages shown. The fixture's ManualClock
 * and ScriptedMessages keep waits off real time and capture messages.
 */
#include "access/widgets/dialform.h"
#include "widgetrig.h"

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Splices the modem's JSON text into a fixed image; if the spliced text is not valid JSON, the
// result is an empty object.
QJsonObject modemOnCom2(const char *modem)
{
    return QJsonDocument::fromJson(QByteArray(R"({ "modules": [ { "group": 0, "station": 1 } ],
                                                    "modems": { "COM2": )") +
                                   modem + " } }")
        .object();
}

ModemDialSettings settingsFor(const TKivoBus &bus)
{
    ModemDialSettings settings;
    settings.handle = bus.PortHandle();
    // The test expects index 1 to show as COM2 and index 4 as 4800 in the form's lists.
    settings.commPort = 1;
    settings.baudRate = 4;
    settings.initString = "AT&F";
    settings.dialString = "ATDT0123";
    return settings;
}

class DialWindow : public testing::Test
{
protected:
    // The run state's page directory points at a fresh temporary directory, so each test's
    // modem.log starts absent.
    DialWindow() { runState().pageDir = logDir.path(); }

    QString modemLog() const
    {
        QFile log(logDir.filePath(QStringLiteral("modem.log")));
        // A missing log reads as an empty string, which is how the tests check that nothing was
        // logged.
        return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
    }

    ManualClock clock;
    ScriptedMessages messages;
    QTemporaryDir logDir;
};

TEST_F(DialWindow, ShowsTheSettingsAndTheDialoguesLog)
{
    BusRig rig(modemOnCom2(R"({ "identity": "LAB MODEM" })"));
    TKivoBus &bus = rig.addBus(QStringLiteral("KivoBus1"), COM2);
    TDialForm form;
    form.Setup(settingsFor(bus));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Dial/Hang Up"));
    EXPECT_EQ(form.CommPort->currentText(), QStringLiteral("COM2"));
    EXPECT_EQ(form.BaudRate->currentText(), QStringLiteral("4800"));
    EXPECT_EQ(form.DialStringE->text(), QStringLiteral("ATDT0123"));
    EXPECT_EQ(form.CloseBtn->text(), QStringLiteral("&Cancel"));

    // Dial(true) returns true on CONNECT and hides the form, leaving the dialogue with the modem's
    // identity in the memo.
    EXPECT_TRUE(form.Dial(true));
    const QString log = form.Memo1->toPlainText();
    EXPECT_TRUE(log.startsWith(QLatin1String("Trying to contact modem_\n...\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("LAB MODEM")));
    EXPECT_TRUE(log.contains(QLatin1String("CONNECT 4800")));
    EXPECT_FALSE(form.isVisible());

    EXPECT_FALSE(form.HangUp(true));
    EXPECT_TRUE(form.Memo1->toPlainText().contains(QLatin1String("Modem off hook")));
    EXPECT_TRUE(modemLog().isEmpty());
}

TEST_F(DialWindow, ABusyLineIsLoggedUnattendedAndShownOtherwise)
{
    BusRig rig(modemOnCom2(R"({ "dial": "busy" })"));
    TKivoBus &bus = rig.addBus(QStringLiteral("KivoBus1"), COM2);
    TDialForm form;
    form.Setup(settingsFor(bus));
    // An unattended failure, Dial(true), goes only to modem.log; an attended one, Dial(false),
    // shows "Connect failed" with a Cancel button instead.
    EXPECT_FALSE(form.Dial(true));
    EXPECT_TRUE(modemLog().endsWith(QLatin1String(";Connect failed\r\n")));
    EXPECT_TRUE(messages.shown.isEmpty());

    EXPECT_FALSE(form.Dial(false));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Connect failed"));
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Cancel);
}

TEST_F(DialWindow, CancelEndsTheDiallingWithoutReport)
{
    BusRig rig(modemOnCom2(R"({ "dial": "silence" })"));
    TKivoBus &bus = rig.addBus(QStringLiteral("KivoBus1"), COM2);
    TDialForm form;
    form.Setup(settingsFor(bus));
    // The hook runs while Dial waits and clicks Close once the memo shows the dial string, that
    // is, while the form waits for the far end.
    form.whileWaiting = [&] {
        if (form.Memo1->toPlainText().contains(QLatin1String("ATDT0123")))
            QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
    };
    const qint64 start = clock.ticks;
    EXPECT_FALSE(form.Dial(true));
    EXPECT_EQ(form.lastResult(), DialResult::Cancelled);
    EXPECT_LT(clock.ticks - start, 30000) << "the 60 s wait for the far end was cut short";
    EXPECT_TRUE(modemLog().isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(DialWindow, ABusComponentInModemModeDialsAndHangsUpThroughTheWindow)
{
    BusRig rig(modemOnCom2("{}"));
    // With a dialer installed that reports success, adding the bus in Modem mode leaves it dialled
    // up with its modem online. Closing the port hangs up and removes the modem with it.
    installModemDialer([] { return true; });
    TKivoBus &bus = rig.addBus(QStringLiteral("KivoBus1"), COM2, TComModeType::Modem);
    EXPECT_TRUE(bus.DialedUp());
    EXPECT_TRUE(rig.driver.modem(bus.PortHandle())->online());
    const qint32 handle = bus.PortHandle();
    bus.ClosePort();
    EXPECT_FALSE(bus.DialedUp());
    EXPECT_EQ(rig.driver.modem(handle), nullptr) << "the port is closed after the hang-up";
    EXPECT_TRUE(modemLog().isEmpty());
}

} // namespace
