#pragma once

// What the network benchmarks share: the gateway and a bare TCP server each in a process of
// their own (so that their CPU shows and cannot hide in the benchmark's), a plain client that
// speaks the frames with bare socket calls, and a reporter that prints the median of
// interleaved repetitions and ratios against an anchor measured in the same run.

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace NetBench {

// The request and the answer of the read being measured: a RAM read of group 1, station 2,
// parameter 300 on gateway handle 0, and the answer 1234.
const QByteArray &readRequest();
const QByteArray &readAnswer();
// The bus the gateway serves, with that parameter.
inline constexpr quint16 Group = 1, Station = 2, Param = 300, Value = 1234;

// A server in a child process, ended (SIGTERM, then SIGKILL) when this goes.
class ServerProcess
{
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // kivo-gateway beside the benchmark program (or the program $BENCH_KIVO_GATEWAY names),
    // serving a one-module simulated bus on a free
    // loopback port.
    bool startGateway();
    // A bare TCP server: one epoll event loop per processor, answering every request-sized
    // message with an answer-sized one. What a good server for many clients does with no
    // protocol at all.
    bool startEcho();

    quint16 port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    // CPU time the process has used so far, in seconds (user and system, all threads).
    double cpuSeconds() const;
    // Resident memory in bytes.
    qint64 residentBytes() const;
    std::string error() const { return m_error; }

private:
    void stop();

    pid_t m_pid = -1;
    quint16 m_port = 0;
    std::string m_error;
    std::string m_imagePath;
};

// A client with bare socket calls: blocking, TCP_NODELAY.
class PlainClient
{
public:
    PlainClient() = default;
    ~PlainClient();
    PlainClient(const PlainClient &) = delete;
    PlainClient &operator=(const PlainClient &) = delete;

    bool connectTo(quint16 port);
    // Reads the gateway's greeting and opens its bus; the requests of readRequest() then use
    // the handle they name.
    bool openGatewayBus();
    // One request, one answer of the answer's size.
    bool roundTrip();
    // count requests sent in one go, then their answers.
    bool pipelined(int count);

private:
    bool receive(char *buffer, std::size_t size);

    int m_fd = -1;
    QByteArray m_batch;
    std::vector<char> m_answers;
};

// CPU time of the calling thread, in seconds.
double threadCpuSeconds();

// Prints as the console reporter does and keeps the median of each benchmark's repetitions:
// its real time per iteration and its counters.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;

    // The median real time per iteration of a benchmark (counter empty) or the median of one
    // of its counters; 0 when it did not run.
    double median(const std::string &benchmark, const std::string &counter = {}) const;
    // Prints "<what>: <measured / anchor> (<goal>)"; nothing when one of them did not run.
    void printRatio(const char *what, double measured, double anchor, const char *goal) const;

private:
    // benchmark function name -> counter ("" = real time) -> median
    std::map<std::string, std::map<std::string, std::vector<double>>> m_values;
};

// Runs the benchmarks given on the command line as repetitions in random interleaving, so that
// a busy moment of the shared machine does not fall on one of them only; arguments given on
// the command line come later and win.
void runInterleaved(int argc, char **argv, int repetitions, MedianReporter &reporter);

} // namespace NetBench
