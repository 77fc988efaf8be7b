#include "gatewayconnection.h"

#include "access/net/frames.h"
#include "core/logging.h"
#include "gatewayserver.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

// What one receive takes at most; a client sends one small frame at a time.
constexpr std::size_t ReceiveBufferSize = 4096;
} // namespace

GatewayConnection::GatewayConnection(GatewayServer &server, int descriptor, QString peer)
    : m_server(server)
    , m_peer(std::move(peer))
    , m_descriptor(descriptor)
{}

GatewayConnection::~GatewayConnection()
{
    stop();
    if (m_thread.joinable())
        m_thread.join();
    closeDescriptor();
}

void GatewayConnection::start(const QByteArray &greeting, std::chrono::milliseconds idleTimeout,
                              qint64 maxUnsentBytes)
{
    m_thread = std::thread([this, greeting, idleTimeout, maxUnsentBytes] {
        serve(greeting, idleTimeout, maxUnsentBytes);
    });
}

void GatewayConnection::stop()
{
    // A shut-down socket wakes the thread's wait and reads as closed by the client.
    const std::lock_guard lock(m_descriptorMutex);
    if (m_descriptor >= 0)
        ::shutdown(m_descriptor, SHUT_RDWR);
}

void GatewayConnection::closeDescriptor()
{
    const std::lock_guard lock(m_descriptorMutex);
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

bool GatewayConnection::sendSome(QByteArray &unsent)
{
    while (!unsent.isEmpty()) {
        const ssize_t sent =
            ::send(m_descriptor, unsent.constData(), static_cast<std::size_t>(unsent.size()),
                   MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        if (sent == unsent.size())
            unsent.clear();
        else
            unsent.remove(0, sent);
    }
    return true;
}

void GatewayConnection::serve(QByteArray unsent, std::chrono::milliseconds idleTimeout,
                              qint64 maxUnsentBytes)
{
    NetFrames::FrameParser parser = NetFrames::FrameParser::forRequests();
    const bool idleLimited = idleTimeout.count() > 0;
    Clock::time_point idleDeadline = Clock::now() + idleTimeout;
    // The receive waits itself, with the idle time as its time-out: a request costs one call
    // to receive it and one to answer it. Sending never waits.
    const int flags = ::fcntl(m_descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_descriptor, F_SETFL, flags & ~O_NONBLOCK);
    if (idleLimited) {
        const timeval limit{static_cast<time_t>(idleTimeout.count() / 1000),
                            static_cast<suseconds_t>(idleTimeout.count() % 1000 * 1000)};
        ::setsockopt(m_descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    // Set once the answer after which the connection is dropped has been made.
    bool dropping = false;
    // Why the gateway ends the connection; none when the client did.
    const char *reason = nullptr;
    char buffer[ReceiveBufferSize];
    for (;;) {
        if (!sendSome(unsent))
            break;
        m_unsentBytes.store(unsent.size());
        if (dropping && unsent.isEmpty()) {
            qCDebug(lcNet) << "gateway: dropping the connection";
            break;
        }
        // A client that sends and never reads would have its answers pile up here.
        if (unsent.size() > maxUnsentBytes) {
            reason = "leaves its answers unread";
            break;
        }
        if (!unsent.isEmpty()) {
            // Answers wait for room: wait for that as well as for more requests.
            int waitMs = -1;
            if (idleLimited) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(idleDeadline - Clock::now());
                if (left.count() <= 0) {
                    reason = "idle";
                    break;
                }
                waitMs = static_cast<int>(std::min<qint64>(left.count(), INT_MAX));
            }
            pollfd watched{m_descriptor, static_cast<short>((dropping ? 0 : POLLIN) | POLLOUT), 0};
            const int ready = ::poll(&watched, 1, waitMs);
            if ((ready < 0 && errno != EINTR) || (ready > 0 && (watched.revents & POLLNVAL)))
                break;
            if (ready <= 0 || dropping || !(watched.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
        }
        const ssize_t received =
            ::recv(m_descriptor, buffer, sizeof buffer, unsent.isEmpty() ? 0 : MSG_DONTWAIT);
        if (received == 0)
            break;
        if (received < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A waiting receive ran out of time: nothing came for the idle time.
                if (unsent.isEmpty()) {
                    reason = "idle";
                    break;
                }
                continue;
            }
            break;
        }
        qCDebug(lcNetFrames).noquote()
            << "gateway <-" << QByteArrayView(buffer, received).toByteArray().toHex(' ');
        idleDeadline = Clock::now() + idleTimeout;
        QByteArrayView rest(buffer, received);
        while (!rest.isEmpty() && !dropping) {
            rest = rest.sliced(parser.feed(rest));
            if (!parser.hasFrame())
                continue;
            GatewayServer::Reply reply = m_server.reply(parser.frame(), this);
            parser.next();
            if (reply.bytes.isEmpty())
                continue;
            if (reply.delayMs > 0) {
                // Whatever waits to be sent goes first, so that answers keep their order.
                sendSome(unsent);
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
            }
            qCDebug(lcNetFrames).noquote() << "gateway ->" << reply.bytes.toHex(' ');
            unsent += reply.bytes;
            dropping = reply.drop;
        }
    }
    m_unsentBytes.store(0);
    // Closed before the end is told, so that a client that learns of it sees the close.
    closeDescriptor();
    m_server.connectionEnded(*this, reason);
    m_finished.store(true);
    m_server.countClosedConnection();
}
