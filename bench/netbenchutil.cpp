/*
 * Starts the servers that the network benchmarks measure as child processes, talks to them with a
 * blocking socket client, and collects medians from Google Benchmark. ServerProcess either forks
 * and execs kivo-gateway on a temporary bus image file, learning its port from the first line it
 * prints, or forks a bare epoll server that answers every request-sized chunk with a copy of
 * readAnswer(). PlainClient sends readRequest() and waits for exactly readAnswer().size() bytes,
 * so both servers are timed on frames of the same sizes. A child's CPU and memory come from /proc,
 * and runInterleaved passes repetition flags to the library before MedianReporter keeps the median
 * rows.
 */
#include "netbenchutil.h"

#include "access/net/frames.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sstream>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace NetBench {

namespace {
// One module at group 1, station 2, whose RAM parameter 300 holds 1234, matching Group, Station,
// Param and Value in the header.
const char busImage[] =
    R"({ "modules": [ { "group": 1, "station": 2, "ram": { "300": 1234 } } ] })";

// Directory of the running executable: "/opt/b/bench_net" gives "/opt/b"; falls back to "." when
// /proc/self/exe cannot be read.
std::string benchDirectory()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    // readlink does not terminate the text, hence the room left by sizeof path - 1.
    path[length] = '\0';
    std::string text(path);
    return text.substr(0, text.rfind('/'));
}

// Disables Nagle so that each small frame leaves at once instead of waiting for more data, which
// would distort round-trip times.
void setNoDelay(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

bool sendAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        // send may write fewer bytes than asked, so this loops; MSG_NOSIGNAL makes a closed peer
        // an error return instead of SIGPIPE.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= std::size_t(sent);
    }
    return true;
}

// One event loop of the bare server: answers the connections of its own epoll set.
void serveConnections(int poller, std::size_t requestSize, const char *answer,
                      std::size_t answerSize)
{
    // Bytes of a request begun, per descriptor; each descriptor belongs to one loop.
    std::vector<std::size_t> partial(4096, 0);
    epoll_event ready[64];
    std::vector<char> buffer(65536), answers(65536);
    for (;;) {
        // Blocks until at least one of this loop's connections is readable; up to 64 are handled
        // per wake.
        const int count = ::epoll_wait(poller, ready, 64, -1);
        for (int i = 0; i < count; ++i) {
            const int fd = ready[i].data.fd;
            // MSG_DONTWAIT keeps a spurious wake-up from blocking the loop that serves other
            // connections.
            const ssize_t received = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            // Zero means the peer closed; other errors than EAGAIN/EINTR also drop the connection.
            if (received <= 0) {
                if (received < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                ::epoll_ctl(poller, EPOLL_CTL_DEL, fd, nullptr);
                ::close(fd);
                // Reset so that a later connection reusing this descriptor number starts with no
                // leftover bytes.
                partial[std::size_t(fd)] = 0;
                continue;
            }
            std::size_t &begun = partial[std::size_t(fd)];
            begun += std::size_t(received);
            // With requestSize 10, 3 bytes left over and 25 received: begun 28, two answers owed,
            // 8 bytes kept for the next read.
            std::size_t complete = begun / requestSize;
            begun %= requestSize;
            while (complete > 0) {
                // Answers are copied into a 64 KiB buffer and sent in batches; owed answers beyond
                // what fits go out in further rounds.
                const std::size_t batch = std::min(complete, answers.size() / answerSize);
                for (std::size_t n = 0; n < batch; ++n)
                    std::memcpy(answers.data() + n * answerSize, answer, answerSize);
                sendAll(fd, answers.data(), batch * answerSize);
                complete -= batch;
            }
        }
    }
}

// The bare server, in the child after fork: one event loop per processor, each with its own
// epoll set, and the connections dealt out to them in turn as they are accepted.
[[noreturn]] void serveEcho(int listening, std::size_t requestSize, const char *answer,
                            std::size_t answerSize)
{
    // hardware_concurrency may report 0, so at least one loop is made.
    const unsigned loops = std::max(1u, std::thread::hardware_concurrency());
    std::vector<int> pollers;
    for (unsigned n = 0; n < loops; ++n) {
        pollers.push_back(::epoll_create1(0));
        // Detached: each loop runs until the child process is killed.
        std::thread([poller = pollers.back(), requestSize, answer, answerSize] {
            serveConnections(poller, requestSize, answer, answerSize);
        }).detach();
    }
    for (std::size_t next = 0;; ++next) {
        const int peer = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        // Descriptors of 4096 or more are refused, because partial is indexed by descriptor and
        // has 4096 entries.
        if (peer < 0 || peer >= 4096) {
            if (peer >= 0)
                ::close(peer);
            continue;
        }
        setNoDelay(peer);
        epoll_event added{};
        added.events = EPOLLIN;
        added.data.fd = peer;
        ::epoll_ctl(pollers[next % pollers.size()], EPOLL_CTL_ADD, peer, &added);
    }
}
} // namespace

// Built once; the same 7 appears in readAnswer, so the bare server's answer has the gateway's
// layout.
const QByteArray &readRequest()
{
    static const QByteArray request = NetFrames::encodeRequest(
        NetFrames::Command::RamRead, 7,
        {"0", QByteArray::number(Group), QByteArray::number(Station), QByteArray::number(Param)});
    return request;
}

const QByteArray &readAnswer()
{
    static const QByteArray answer =
        NetFrames::encodeAnswer(7, {QByteArray::number(Value), NetFrames::errorFlag(0)});
    return answer;
}

ServerProcess::~ServerProcess()
{
    // Stopped before the image file is removed, so the gateway no longer reads it.
    stop();
    if (!m_imagePath.empty())
        std::remove(m_imagePath.c_str());
}

void ServerProcess::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // Up to 200 polls 10 ms apart, about 2 s, for the child to leave after SIGTERM; then SIGKILL
    // and a blocking wait, which also reaps it.
    for (int waited = 0; waited < 200; ++waited) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        ::usleep(10000);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    // -1 makes a second stop, as from the destructor, do nothing.
    m_pid = -1;
}

bool ServerProcess::startGateway()
{
    // mkstemp replaces the XXXXXX in this writable array with a unique name and creates the file.
    char imagePath[] = "/tmp/bench_net_bus_XXXXXX";
    const int imageFd = ::mkstemp(imagePath);
    if (imageFd < 0) {
        m_error = "cannot write the bus image";
        return false;
    }
    m_imagePath = imagePath;
    // sizeof busImage - 1 leaves out the terminating NUL.
    const bool written = ::write(imageFd, busImage, sizeof busImage - 1) == sizeof busImage - 1;
    ::close(imageFd);
    if (!written) {
        m_error = "cannot write the bus image";
        return false;
    }
    // Another build of the gateway may be measured by naming it.
    const char *other = std::getenv("BENCH_KIVO_GATEWAY");
    const std::string program = other && *other ? other : benchDirectory() + "/kivo-gateway";
    int output[2];
    if (::pipe(output) != 0) {
        m_error = "no pipe";
        return false;
    }
    // If fork fails, the write end is closed below, the read gets end of file, no colon is found
    // and false is returned.
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        ::execl(program.c_str(), program.c_str(), "--bus", imagePath, "--listen", "127.0.0.1:0",
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    // The gateway prints the address it listens on.
    std::string line;
    char c = 0;
    // Reads one byte at a time so nothing past the first line is taken; end of file, as when the
    // gateway exits, ends the line early.
    while (::read(output[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(output[0]);
    // The port follows the last colon: a line ending ":40123" gives 40123.
    const std::size_t colon = line.rfind(':');
    if (colon == std::string::npos) {
        m_error = "kivo-gateway did not start: " + program;
        stop();
        return false;
    }
    m_port = quint16(std::atoi(line.c_str() + colon + 1));
    // A text that atoi cannot read yields 0 and so false.
    return m_port != 0;
}

bool ServerProcess::startEcho()
{
    // The port is left 0, so bind picks a free loopback port, read back by getsockname.
    const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listening, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(listening, SOMAXCONN) != 0 ||
        ::getsockname(listening, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        m_error = "the echo server cannot listen";
        ::close(listening);
        return false;
    }
    m_port = ntohs(address.sin_port);
    const QByteArray &request = readRequest();
    const QByteArray &answer = readAnswer();
    m_pid = ::fork();
    // The child never returns from serveEcho; the parent closes its copy of the listening socket
    // while the child keeps serving it.
    if (m_pid == 0)
        serveEcho(listening, std::size_t(request.size()), answer.constData(),
                  std::size_t(answer.size()));
    ::close(listening);
    return m_pid > 0;
}

double ServerProcess::cpuSeconds() const
{
    std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the program name in parentheses: state is field 3, utime 14, stime 15.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index >= 14)
            ticks += std::atof(field.c_str());
    }
    // utime and stime are in clock ticks: 250 ticks at 100 per second give 2.5 s.
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

qint64 ServerProcess::residentBytes() const
{
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The line reads like "VmRSS:   5120 kB"; atoll skips the spaces and stops at " kB",
        // giving 5120 × 1024 bytes.
        if (line.rfind("VmRSS:", 0) == 0)
            return qint64(std::atoll(line.c_str() + 6)) * 1024;
    }
    return 0;
}

PlainClient::~PlainClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PlainClient::connectTo(quint16 port)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return false;
    setNoDelay(m_fd);
    return true;
}

bool PlainClient::receive(char *buffer, std::size_t size)
{
    // Loops until exactly size bytes arrived; false on an error or when the peer closes.
    while (size > 0) {
        const ssize_t got = ::recv(m_fd, buffer, size, 0);
        if (got <= 0)
            return false;
        buffer += got;
        size -= std::size_t(got);
    }
    return true;
}

bool PlainClient::openGatewayBus()
{
    char greeting[4];
    // The gateway sends the four bytes "KIVO" before anything else.
    if (!receive(greeting, sizeof greeting) || std::memcmp(greeting, "KIVO", 4) != 0)
        return false;
    const QByteArray open =
        NetFrames::encodeRequest(NetFrames::Command::OpenBus, 1, {"COM1", "4800"});
    if (!sendAll(m_fd, open.constData(), std::size_t(open.size())))
        return false;
    // Every client of the port gets its one handle, 0: the answer is STX "1" SOH "0" SOH sum.
    const QByteArray expected = NetFrames::encodeAnswer(1, {"0"});
    QByteArray answer(expected.size(), '\0');
    // The answer is compared byte for byte with the expected frame.
    return receive(answer.data(), std::size_t(answer.size())) && answer == expected;
}

bool PlainClient::roundTrip()
{
    const QByteArray &request = readRequest();
    // readAnswer() must not exceed 64 bytes, the size of this buffer.
    char answer[64];
    const std::size_t answerSize = std::size_t(readAnswer().size());
    return sendAll(m_fd, request.constData(), std::size_t(request.size())) &&
           receive(answer, answerSize);
}

bool PlainClient::pipelined(int count)
{
    // The batch is rebuilt only when count changes; all requests go out before any answer is read.
    if (m_batch.size() != count * readRequest().size()) {
        m_batch = readRequest().repeated(count);
        m_answers.resize(std::size_t(count * readAnswer().size()));
    }
    return sendAll(m_fd, m_batch.constData(), std::size_t(m_batch.size())) &&
           receive(m_answers.data(), m_answers.size());
}

double threadCpuSeconds()
{
    // Counts only the calling thread, so CPU of the library's other threads is left out.
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void MedianReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // Only median aggregate rows are kept; per-repetition rows are skipped.
        if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
            continue;
        // Keyed by function name without arguments, so a benchmark's argument variants share one
        // entry.
        auto &values = m_values[run.run_name.function_name];
        // The empty key holds real time per iteration, in the benchmark's time unit.
        values[{}].push_back(run.GetAdjustedRealTime());
        for (const auto &[name, counter] : run.counters)
            values[name].push_back(counter.value);
    }
}

double MedianReporter::median(const std::string &benchmark, const std::string &counter) const
{
    const auto found = m_values.find(benchmark);
    if (found == m_values.end())
        return 0;
    const auto values = found->second.find(counter);
    // The last median recorded under that key, or 0 when none was.
    return values == found->second.end() || values->second.empty() ? 0 : values->second.back();
}

void MedianReporter::printRatio(const char *what, double measured, double anchor,
                                const char *goal) const
{
    // A skipped or absent benchmark reports 0, so no ratio is printed for it.
    if (measured <= 0 || anchor <= 0)
        return;
    std::printf("%s: %.2f (%s)\n", what, measured / anchor, goal);
    // Flushed so the line lands in order with the console reporter's output.
    std::fflush(stdout);
}

void runInterleaved(int argc, char **argv, int repetitions, MedianReporter &reporter)
{
    std::vector<char *> arguments(argv, argv + argc);
    std::string repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    // Inserted right after the program name, so flags given on the command line come later and
    // override these.
    arguments.insert(arguments.begin() + 1, {repeat.data(), interleave.data(), aggregates.data()});
    int count = int(arguments.size());
    // The strings above live until the function returns, longer than Initialize needs the pointers
    // into them.
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

} // namespace NetBench
