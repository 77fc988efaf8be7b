// One RAM read through the network client and the gateway on loopback, against a bare TCP
// round trip of the same size: what the protocol, the gateway and the simulated bus add to
// the network itself.

#include "access/net/client.h"
#include "access/net/frames.h"
#include "access/simulatedbus.h"
#include "gatewayserver.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QThread>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// The request and the answer of the read being measured.
const QByteArray readRequest =
    NetFrames::encodeRequest(NetFrames::Command::RamRead, 7, {"0", "1", "2", "300"});
const QByteArray readAnswer = NetFrames::encodeAnswer(7, {"1234", "F"});

// A gateway in its own thread serving a one-module simulated bus.
class GatewayThread
{
public:
    GatewayThread()
        : m_bus(QJsonDocument::fromJson(
                    R"({ "modules": [ { "group": 1, "station": 2, "ram": { "300": 1234 } } ] })")
                    .object())
    {
        m_server = new GatewayServer(m_bus);
        m_server->moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            m_server,
            [this] {
                m_server->listen(QHostAddress(QHostAddress::LocalHost), 0);
                m_port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~GatewayThread()
    {
        QMetaObject::invokeMethod(
            m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    quint16 port() const { return m_port; }

private:
    SimulatedBus m_bus;
    QThread m_thread;
    GatewayServer *m_server = nullptr;
    quint16 m_port = 0;
};

// Receives exactly buffer.size() bytes; false when the connection ends first.
bool receiveAll(int fd, QByteArray &buffer)
{
    qsizetype received = 0;
    while (received < buffer.size()) {
        const ssize_t got = ::recv(fd, buffer.data() + received, buffer.size() - received, 0);
        if (got <= 0)
            return false;
        received += got;
    }
    return true;
}

// A loopback server that answers every request-sized message with an answer-sized one.
class EchoServer
{
public:
    EchoServer()
    {
        m_listening = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listening, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listening, 1);
        socklen_t length = sizeof address;
        ::getsockname(m_listening, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~EchoServer()
    {
        ::shutdown(m_listening, SHUT_RDWR);
        ::close(m_listening);
        m_thread.join();
    }
    quint16 port() const { return m_port; }

private:
    void serve()
    {
        const int peer = ::accept(m_listening, nullptr, nullptr);
        if (peer < 0)
            return;
        const int one = 1;
        ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        QByteArray buffer(readRequest.size(), '\0');
        while (receiveAll(peer, buffer))
            ::send(peer, readAnswer.constData(), readAnswer.size(), MSG_NOSIGNAL);
        ::close(peer);
    }

    int m_listening = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "bench_net";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

void BM_RamReadThroughGateway(benchmark::State &state)
{
    ensureApplication();
    GatewayThread gateway;
    TClient client(QStringLiteral("127.0.0.1"), gateway.port(), 2000);
    const qint32 handle = client.openPort("COM1", 4800);
    quint16 value = 0, error = 1;
    for (auto _ : state) {
        client.ramRead(handle, 1, 2, 300, value, error);
        benchmark::DoNotOptimize(value);
    }
    if (value != 1234 || error != 0)
        state.SkipWithError("the read through the gateway failed");
}
BENCHMARK(BM_RamReadThroughGateway)->UseRealTime();

void BM_BareTcpRoundTrip(benchmark::State &state)
{
    EchoServer server;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(server.port());
    ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    QByteArray answer(readAnswer.size(), '\0');
    for (auto _ : state) {
        ::send(fd, readRequest.constData(), readRequest.size(), MSG_NOSIGNAL);
        if (!receiveAll(fd, answer)) {
            state.SkipWithError("the echo server went away");
            break;
        }
    }
    ::close(fd);
}
BENCHMARK(BM_BareTcpRoundTrip)->UseRealTime();

// Prints as usual and remembers each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};
} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto gateway = reporter.times.find("BM_RamReadThroughGateway/real_time");
    const auto bare = reporter.times.find("BM_BareTcpRoundTrip/real_time");
    if (gateway != reporter.times.end() && bare != reporter.times.end() && bare->second > 0)
        std::printf("RAM read through client and gateway / bare TCP round trip: %.1f\n",
                    gateway->second / bare->second);
    benchmark::Shutdown();
    return 0;
}
