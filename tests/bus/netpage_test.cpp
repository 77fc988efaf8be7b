/*
 * Runs the built gateway as its own process, serving the plant model on a loopback port, then
 * loads a page whose bus is in Net mode and pointed at that port. The test checks live values
 * through the gateway and a write from one control that a second source at the same address sees.
 * It also checks that the page keeps running, with errored values, once the gateway is killed.
 */
#include "access/net/client.h"
#include "access/systeminstance.h"
#include "bus/kivobus.h"
#include "bustestenv.h"
#include "support/testseams.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Starts the built gateway on a free loopback port serving image; the port, or 0.
quint16 startGateway(QProcess &gateway, const QString &image)
{
    gateway.start(binPath(QStringLiteral("kivo-gateway")),
                  {QStringLiteral("--bus"), image, QStringLiteral("--listen"),
                   QStringLiteral("127.0.0.1:0")});
    // Gives 0 if the process does not start within 5 s; otherwise waits up to 10 s, while it runs,
    // for its first output line.
    if (!gateway.waitForStarted(5000))
        return 0;
    QElapsedTimer timer;
    timer.start();
    while (!gateway.canReadLine() && timer.elapsed() < 10000 &&
           gateway.state() == QProcess::Running)
        gateway.waitForReadyRead(100);
    // The port is the text after the first colon of that line; toUShort gives 0 when it is not a
    // number, which the caller checks.
    return QString::fromLatin1(gateway.readLine()).trimmed().section(u':', 1).toUShort();
}

QByteArray netPage(quint16 port)
{
    return QStringLiteral(R"(object Form1: TTestForm
  object Temperature: TTestParamControl
    KivoBus = KivoBus1
    ParameterNr = 10
  end
  object Counter: TTestParam32Control
    KivoBus = KivoBus1
    ParameterNr = 20
  end
  object KivoBus1: TKivoBus
    ComMode = Net
    ServerAddress = '127.0.0.1'
    PortNumber = %1
    NetTimeOut = 300
  end
end
)")
        .arg(port)
        .toLatin1();
}

} // namespace

TEST(NetPage, APageInNetModeShowsLiveValuesThroughTheGateway)
{
    QProcess gateway;
    const quint16 port =
        startGateway(gateway, testDataPath(QStringLiteral("bus/model/plant.json")));
    ASSERT_NE(port, 0);

    ScriptedMessages messages;
    SimulatedBus unusedDriver;
    LivePage page(unusedDriver, createNetClient);
    QStringList errors;
    const QByteArray text = netPage(port);
    const auto root = readTestPage(text.constData(), &errors);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    TKivoBus &bus = *findIn<TKivoBus>(*root, "KivoBus1");
    EXPECT_GT(bus.PortHandle(), 1000) << "a network handle";
    EXPECT_TRUE(messages.shown.isEmpty());

    auto &temperature = *findIn<TTestParamControl>(*root, "Temperature");
    auto &counter = *findIn<TTestParam32Control>(*root, "Counter");
    page.cycle(bus, 6);
    EXPECT_EQ(temperature.reports.last(), (LinkReport{1234, 0}));
    EXPECT_EQ(counter.reports.last(), (LinkReport{100000, 0}));

    // A write from the page reaches the gateway's module and comes back in the standing read.
    temperature.param().SetValue(4321);
    Watched<TKivoParam> second(&bus, 0, 1, 10);
    page.cycle(bus, 4);
    EXPECT_EQ(second.reports.last(), (LinkReport{4321, 0}));
    EXPECT_EQ(temperature.param().Value(), 4321);

    // The gateway goes away: the page goes on, its values turn unanswered.
    gateway.kill();
    gateway.waitForFinished(5000);
    page.cycle(bus, 6);
    EXPECT_NE(temperature.reports.last().error, 0);
    EXPECT_NE(counter.reports.last().error, 0);
}
