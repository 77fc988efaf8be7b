// One RAM read through the network client and kivo-gateway against a bare TCP round trip of the
// same size to a bare server (epoll event loops): what the client, the protocol, the gateway and
// the simulated bus add to the network itself. Both servers run in processes of their own, whose
// CPU is counted.

#include "access/net/client.h"
#include "netbenchutil.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace NetBench;

namespace {
// Counts the CPU both sides spent per read.
class CpuCount
{
public:
    explicit CpuCount(const ServerProcess &server)
        : m_server(server)
        , m_serverStart(server.cpuSeconds())
        , m_clientStart(threadCpuSeconds())
    {}
    void report(benchmark::State &state) const
    {
        const double reads = double(state.iterations());
        const double server = (m_server.cpuSeconds() - m_serverStart) / reads * 1e6;
        const double client = (threadCpuSeconds() - m_clientStart) / reads * 1e6;
        state.counters["server_cpu_us"] = server;
        state.counters["client_cpu_us"] = client;
        state.counters["cpu_us"] = server + client;
    }

private:
    const ServerProcess &m_server;
    double m_serverStart;
    double m_clientStart;
};

void BM_NetReadThroughGateway(benchmark::State &state)
{
    ServerProcess gateway;
    if (!gateway.startGateway()) {
        state.SkipWithError(gateway.error().c_str());
        return;
    }
    TClient client(QStringLiteral("127.0.0.1"), gateway.port(), 2000);
    const qint32 handle = client.openPort("COM1", 4800);
    quint16 value = 0, error = 1;
    client.ramRead(handle, Group, Station, Param, value, error);
    const CpuCount cpu(gateway);
    for (auto _ : state) {
        client.ramRead(handle, Group, Station, Param, value, error);
        benchmark::DoNotOptimize(value);
    }
    cpu.report(state);
    if (value != Value || error != 0)
        state.SkipWithError("the read through the gateway failed");
}
BENCHMARK(BM_NetReadThroughGateway)->UseRealTime()->MinTime(0.2);

void BM_BareTcpRoundTrip(benchmark::State &state)
{
    ServerProcess echo;
    PlainClient client;
    if (!echo.startEcho() || !client.connectTo(echo.port())) {
        state.SkipWithError("the bare server did not start");
        return;
    }
    client.roundTrip();
    const CpuCount cpu(echo);
    for (auto _ : state) {
        if (!client.roundTrip()) {
            state.SkipWithError("the bare server went away");
            return;
        }
    }
    cpu.report(state);
}
BENCHMARK(BM_BareTcpRoundTrip)->UseRealTime()->MinTime(0.2);
} // namespace

int main(int argc, char **argv)
{
    MedianReporter reporter;
    runInterleaved(argc, argv, 15, reporter);
    reporter.printRatio("RAM read through the Net client and kivo-gateway / bare TCP round trip, "
                        "real time",
                        reporter.median("BM_NetReadThroughGateway"),
                        reporter.median("BM_BareTcpRoundTrip"), "goal <= 1.3");
    reporter.printRatio("The same, CPU of client and server per read",
                        reporter.median("BM_NetReadThroughGateway", "cpu_us"),
                        reporter.median("BM_BareTcpRoundTrip", "cpu_us"), "for information");
    return 0;
}
