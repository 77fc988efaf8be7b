// kivo-gateway under load, in a process of its own: 32 clients reading at once against a bare
// server for many clients (an epoll event loop per processor, no protocol), and the gateway's
// resident memory after 1,000,000 requests against after 10,000.

#include "netbenchutil.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace NetBench;

namespace {
constexpr int ClientCount = 32;
// Reads of each client in one iteration.
constexpr int ReadsPerClient = 100;

// 32 plain clients reading at once from server; aggregate reads per second.
void readWithManyClients(benchmark::State &state, ServerProcess &server, bool gateway)
{
    // Connections are made before the timed loop, so connecting is not measured; if one fails, the
    // clients made so far are released when the vector goes.
    std::vector<std::unique_ptr<PlainClient>> clients;
    for (int n = 0; n < ClientCount; ++n) {
        auto client = std::make_unique<PlainClient>();
        // Only the gateway needs its bus opened; the bare server speaks no protocol, so a
        // connection is enough.
        if (!client->connectTo(server.port()) || (gateway && !client->openGatewayBus())) {
            state.SkipWithError("a client could not connect");
            return;
        }
        clients.push_back(std::move(client));
    }
    // Any thread whose round trip fails sets this and stops its own reads; the others finish, and
    // the run is marked skipped after the loop.
    bool failed = false;
    for (auto _ : state) {
        // Threads are started and joined on every iteration, so an iteration ends only when all 32
        // clients have made their 100 reads.
        std::vector<std::thread> threads;
        threads.reserve(clients.size());
        for (const auto &client : clients) {
            threads.emplace_back([&client, &failed] {
                for (int read = 0; read < ReadsPerClient; ++read) {
                    if (!client->roundTrip()) {
                        failed = true;
                        return;
                    }
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
    }
    if (failed)
        state.SkipWithError("a read failed");
    // kIsRate divides by the run's time: 10 iterations count 10 × 32 × 100 = 32,000 reads.
    state.counters["reads_per_s"] = benchmark::Counter(
        double(state.iterations()) * ClientCount * ReadsPerClient, benchmark::Counter::kIsRate);
}

void BM_Gateway32Clients(benchmark::State &state)
{
    ServerProcess gateway;
    if (!gateway.startGateway()) {
        state.SkipWithError(gateway.error().c_str());
        return;
    }
    readWithManyClients(state, gateway, true);
}
// Real time, because the work runs in client threads and in the server process, which the calling
// thread's processor time would miss.
BENCHMARK(BM_Gateway32Clients)->UseRealTime()->MinTime(0.5)->Unit(benchmark::kMillisecond);

void BM_BareServer32Clients(benchmark::State &state)
{
    ServerProcess echo;
    if (!echo.startEcho()) {
        state.SkipWithError(echo.error().c_str());
        return;
    }
    readWithManyClients(state, echo, false);
}
BENCHMARK(BM_BareServer32Clients)->UseRealTime()->MinTime(0.5)->Unit(benchmark::kMillisecond);

// Requests answered, in batches of Batch sent at once, until count have been.
bool serveUntil(PlainClient &client, int &answered, int count)
{
    // answered is passed by reference, so the second call carries on from the first: 100 batches
    // reach 10,000, and 9,900 more reach 1,000,000.
    constexpr int Batch = 100;
    for (; answered < count; answered += Batch) {
        if (!client.pipelined(Batch))
            return false;
    }
    return true;
}

void BM_GatewayMemory(benchmark::State &state)
{
    for (auto _ : state) {
        // A fresh gateway on each iteration, so both readings start from a newly started process.
        ServerProcess gateway;
        PlainClient client;
        if (!gateway.startGateway() || !client.connectTo(gateway.port()) ||
            !client.openGatewayBus()) {
            state.SkipWithError("the gateway could not be reached");
            return;
        }
        int answered = 0;
        if (!serveUntil(client, answered, 10'000)) {
            state.SkipWithError("a request failed");
            return;
        }
        const double early = double(gateway.residentBytes()) / 1024;
        if (!serveUntil(client, answered, 1'000'000)) {
            state.SkipWithError("a request failed");
            return;
        }
        const double late = double(gateway.residentBytes()) / 1024;
        state.counters["rss_10k_kB"] = early;
        state.counters["rss_1M_kB"] = late;
        // Growth in kB turned into bytes and spread over the 990,000 requests between the
        // readings: 990 kB more gives 1,013,760 / 990,000 ≈ 1.02 bytes per request.
        state.counters["growth_bytes_per_request"] = (late - early) * 1024 / (1'000'000 - 10'000);
    }
}
BENCHMARK(BM_GatewayMemory)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    MedianReporter reporter;
    // Seven interleaved repetitions; the reporter keeps each benchmark's median of every counter
    // by name.
    runInterleaved(argc, argv, 7, reporter);
    const double gateway = reporter.median("BM_Gateway32Clients", "reads_per_s");
    const double bare = reporter.median("BM_BareServer32Clients", "reads_per_s");
    if (gateway > 0 && bare > 0)
        std::printf("kivo-gateway with %d clients: %.0f reads/s; bare server: %.0f reads/s\n",
                    ClientCount, gateway, bare);
    reporter.printRatio("kivo-gateway / bare server, aggregate reads/s with 32 clients", gateway,
                        bare, "before: 0.7-0.9; goal: clearly better");
    // Late over early memory: 1.0 means no growth between 10,000 and 1,000,000 requests.
    reporter.printRatio("kivo-gateway resident memory after 1,000,000 requests / after 10,000",
                        reporter.median("BM_GatewayMemory", "rss_1M_kB"),
                        reporter.median("BM_GatewayMemory", "rss_10k_kB"), "goal: flat, 1.0");
    return 0;
}
