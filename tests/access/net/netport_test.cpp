/*
 * Tests network ports of the bus system: a TKivoSystemType with a local FakeBus and the net client
 * factory talks to an in-process gateway whose SimulatedBus is loaded from a JSON image. The tests
 * check that standing reads are answered after Handle steps, that a port whose gateway is gone is
 * not opened, and that a timed-out step fails at once while the next step connects again. Each
 * test gets a fresh fixture.
 */
#include "access/kivosystem.h"
#include "access/net/client.h"
#include "access/simulatedbus.h"
#include "netfixtures.h"
#include "support/testseams.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <memory>

using NetFrames::Command;

namespace {
// Module 0.1 has RAM 10 = 1234, RAM 11 = 65535 and EEPROM 300 = 16706; module 2.5 is silent.
QJsonObject gatewayImage()
{
    return QJsonDocument::fromJson(R"({
        "modules": [
            { "group": 0, "station": 1, "enquiry": "ABC module 1.0",
              "ram": { "10": 1234, "11": 65535 }, "eeprom": { "300": 16706 } },
            { "group": 2, "station": 5, "silent": true }
        ] })")
        .object();
}

class NetPortTest : public ::testing::Test
{
protected:
    // Resets the client handle counter so the handle numbers checked below do not depend on test
    // order.
    void SetUp() override { TClient::resetHandleCounter(); }

    ScriptedMessages messages;
    // Members are built in declaration order: gatewayBus must exist before the gateway that uses
    // it, and the system is destroyed before the gateway.
    SimulatedBus gatewayBus{gatewayImage()};
    InProcessGateway gateway{gatewayBus};
    FakeBus localDriver;
    TKivoSystemType system{localDriver, createNetClient};
};
} // namespace

TEST_F(NetPortTest, StandingReadsAreAnsweredThroughTheGateway)
{
    const qint32 handle = system.InitKivoBusList(QStringLiteral("COM1"), 4800,
                                                 QStringLiteral("127.0.0.1"), gateway.port(), 2000);
    ASSERT_EQ(handle, 1280);
    const auto repeats = gateway.requests(Command::SetRepeats);
    ASSERT_EQ(repeats.size(), 1);
    // Only the fields after the first two are compared.
    EXPECT_EQ(repeats[0].fields().mid(2), (QList<QByteArray>{"0", "1"}));

    quint16 value = 0, error = 0;
    // The first read of an address has no answer yet and reports error 1; it and the three reads
    // below are fetched by the Handle steps.
    system.KivoRamReadExList(handle, 0, 1, 10, value, error);
    EXPECT_EQ(error, 1);
    quint32 value32 = 0;
    system.KivoEEPromRead32ExList(handle, 0, 1, 300, value32, error);
    system.KivoRamReadExList(handle, 2, 5, 10, value, error);
    QByteArray answer;
    system.KivoEnquiryExList(handle, 0, 1, answer, error);
    // Eight steps, enough for the four queued reads to be answered.
    for (int step = 0; step < 8; ++step)
        system.Handle();

    system.KivoRamReadExList(handle, 0, 1, 10, value, error);
    EXPECT_EQ(value, 1234);
    EXPECT_EQ(error, 0);
    system.KivoEEPromRead32ExList(handle, 0, 1, 300, value32, error);
    // A 32-bit EEPROM read puts the word in the upper half: 16706 << 16 = 1094844416.
    EXPECT_EQ(value32, 16706u << 16);
    EXPECT_EQ(error, 0);
    system.KivoRamReadExList(handle, 2, 5, 10, value, error);
    EXPECT_NE(error, 0);
    system.KivoEnquiryExList(handle, 0, 1, answer, error);
    EXPECT_EQ(answer, "ABC module 1.0");
    EXPECT_EQ(error, 0);

    // The write reaches the gateway's bus at once, and the next read shows it.
    system.KivoRamWriteExList(handle, 0, 1, 10, 777, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(gatewayBus.ramValue(0, 1, 10), 777);
    system.KivoRamReadExList(handle, 0, 1, 10, value, error);
    EXPECT_EQ(value, 777);

    system.ExitKivoBusList(handle);
    const auto closes = gateway.requests(Command::CloseBus);
    ASSERT_EQ(closes.size(), 1);
    EXPECT_EQ(closes[0].fields().mid(2), QList<QByteArray>{"0"});
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(NetPortTest, ANetPortWithoutGatewayIsNotOpened)
{
    quint16 closedPort = 0;
    {
        InProcessGateway gone(gatewayBus);
        closedPort = gone.port();
    }
    const qint32 handle = system.InitKivoBusList(QStringLiteral("COM2"), 4800,
                                                 QStringLiteral("localhost"), closedPort, 2000);
    // Failure gives -1, leaves no port in the list and shows exactly one message.
    EXPECT_EQ(handle, -1);
    EXPECT_TRUE(system.portList().empty());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Can not connect to Server")});
}

TEST_F(NetPortTest, AfterATimeOutTheStepFailsAtOnceAndTheNextStepConnectsAgain)
{
    // Timeout of 100 ms, so the muted gateway makes a step fail quickly.
    const qint32 handle = system.InitKivoBusList(QStringLiteral("COM1"), 4800,
                                                 QStringLiteral("127.0.0.1"), gateway.port(), 100);
    ASSERT_GT(handle, 1000);
    auto *client = dynamic_cast<TClient *>(system.portList().front()->Client.get());
    ASSERT_NE(client, nullptr);
    client->setExtraWait(50);
    quint16 value = 0, error = 0;
    // Both addresses become standing reads before the gateway goes mute.
    system.KivoRamReadExList(handle, 0, 1, 10, value, error);
    system.KivoRamReadExList(handle, 0, 1, 11, value, error);
    GatewayFaults mute;
    mute.mute = true;
    gateway.server().setFaults(mute);

    // With no answer the step times out, the read fails and the connection ends, which the gateway
    // counts as closed.
    system.Handle();
    system.KivoRamReadExList(handle, 0, 1, 10, value, error);
    EXPECT_NE(error, 0);
    ASSERT_TRUE(gateway.waitForClosedConnections(1));
    // Faults are cleared so the next step can connect again.
    gateway.server().setFaults({});
    // Within the same step a write fails at once and sends nothing.
    const qsizetype sent = gateway.server().requests().size();
    system.KivoRamWriteExList(handle, 0, 1, 10, 777, error);
    EXPECT_NE(error, 0);
    EXPECT_EQ(gateway.server().requests().size(), sent);
    // The gateway's RAM still holds 1234, so the write never arrived.
    EXPECT_EQ(gatewayBus.ramValue(0, 1, 10), 1234);

    system.Handle();
    system.KivoRamReadExList(handle, 0, 1, 11, value, error);
    EXPECT_EQ(value, 65535);
    EXPECT_EQ(error, 0);
    // Two OpenBus requests: the first connection and the one made by the latest step.
    EXPECT_EQ(gateway.requests(Command::OpenBus).size(), 2);
    EXPECT_TRUE(messages.shown.isEmpty());
}
