/*
 * Opens a non-blocking listening socket by hand and accepts from it on the event loop. listen
 * builds an IPv6 or IPv4 address, binds, reads back the bound address and port, and installs a
 * read notifier that runs acceptWaiting. acceptWaiting takes up to MaxAcceptsPerWake connections
 * and emits accepted for each. When a failure concerns more than the single connection, pause
 * disables the notifier and starts the single-shot retry timer, whose timeout re-enables it
 * through resume. m_acceptFailing makes the warning appear once per run of failures and the
 * recovery note once when a connection is taken again.
 */
#include "gatewaylistener.h"

#include "core/logging.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Connections taken at one wake-up, so that a flood cannot hold the event loop; the socket
// stays readable and wakes the loop again.
constexpr int MaxAcceptsPerWake = 64;

// The system message is decoded from the local 8-bit encoding.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The failures of accept that concern only the connection being taken (it broke before it
// was taken, or its network failed); the next one may well succeed.
bool onlyThatConnectionFailed(int error)
{
    // These return true, so acceptWaiting goes straight on to the next waiting connection; any
    // other error, such as running out of descriptors, pauses accepting.
    switch (error) {
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
        return true;
    default:
        return false;
    }
}
} // namespace

GatewayListener::GatewayListener(QObject *parent)
    : QObject(parent)
    , m_retry(this)
{
    // One failure gives one retry; a further failure starts the timer again through pause.
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &GatewayListener::resume);
}

GatewayListener::~GatewayListener()
{
    // The notifier is deleted before the descriptor it watches is closed.
    delete m_notifier;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool GatewayListener::fail(const QString &what)
{
    // Reads errno here, so fail must be called straight after the failing system call.
    m_errorString = what + QLatin1String(": ") + systemError(errno);
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    return false;
}

bool GatewayListener::listen(const QHostAddress &address, quint16 port)
{
    // A second listen is refused while a socket is open; the open one is kept.
    if (m_descriptor >= 0) {
        m_errorString = QStringLiteral("already listening");
        return false;
    }
    sockaddr_storage storage{};
    socklen_t length = 0;
    // Any: one IPv6 socket that takes IPv4 connections too, or IPv4 alone without IPv6.
    const bool any = address.protocol() == QAbstractSocket::AnyIPProtocol;
    if (address.protocol() == QAbstractSocket::IPv6Protocol || any) {
        m_descriptor = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_descriptor >= 0) {
            auto *v6 = reinterpret_cast<sockaddr_in6 *>(&storage);
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(port);
            // Any binds the IPv6 unspecified address with IPV6_V6ONLY off, so IPv4 clients arrive
            // on the same socket.
            const Q_IPV6ADDR bytes = any ? Q_IPV6ADDR{} : address.toIPv6Address();
            std::memcpy(&v6->sin6_addr, bytes.c, sizeof bytes.c);
            if (!any)
                v6->sin6_scope_id = address.scopeId().toUInt();
            const int v6Only = any ? 0 : 1;
            ::setsockopt(m_descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &v6Only, sizeof v6Only);
            length = sizeof(sockaddr_in6);
        } else if (!any) {
            return fail(QStringLiteral("cannot create a socket"));
        }
    }
    // Reached for an IPv4 address, or for Any when the IPv6 socket could not be made.
    if (m_descriptor < 0) {
        m_descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_descriptor < 0)
            return fail(QStringLiteral("cannot create a socket"));
        storage = {};
        auto *v4 = reinterpret_cast<sockaddr_in *>(&storage);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        v4->sin_addr.s_addr = htonl(any ? INADDR_ANY : address.toIPv4Address());
        length = sizeof(sockaddr_in);
    }
    // A restarted gateway may take its port again at once.
    const int reuse = 1;
    ::setsockopt(m_descriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (::bind(m_descriptor, reinterpret_cast<sockaddr *>(&storage), length) != 0)
        return fail(QStringLiteral("cannot bind"));
    if (::listen(m_descriptor, SOMAXCONN) != 0)
        return fail(QStringLiteral("cannot listen"));
    // Port 0 asks the system for a free port; getsockname reports the one chosen, which serverPort
    // then returns.
    length = sizeof storage;
    if (::getsockname(m_descriptor, reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return fail(QStringLiteral("cannot read the address"));
    m_address = QHostAddress(reinterpret_cast<const sockaddr *>(&storage));
    m_port = ntohs(storage.ss_family == AF_INET6
                       ? reinterpret_cast<const sockaddr_in6 *>(&storage)->sin6_port
                       : reinterpret_cast<const sockaddr_in *>(&storage)->sin_port);
    // The notifier exists only after a successful listen, so nothing watches a socket that failed
    // to bind.
    m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &GatewayListener::acceptWaiting);
    return true;
}

void GatewayListener::acceptWaiting()
{
    // Ends when the queue is empty, when accepting pauses, or after MaxAcceptsPerWake connections.
    for (int taken = 0; taken < MaxAcceptsPerWake; ++taken) {
        const int descriptor =
            ::accept4(m_descriptor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            // Logged only for the first connection after a run of failures.
            if (m_acceptFailing)
                qCInfo(lcNet) << "gateway: accepting connections again";
            m_acceptFailing = false;
            Q_EMIT accepted(descriptor);
            continue;
        }
        const int error = errno;
        // The queue is empty; the notifier wakes the loop when more arrive.
        if (error == EAGAIN || error == EWOULDBLOCK)
            return;
        if (!onlyThatConnectionFailed(error)) {
            pause(error);
            return;
        }
    }
}

void GatewayListener::pause(int error)
{
    // Once per episode: while descriptors stay short, every retry fails the same way.
    if (!m_acceptFailing) {
        qCWarning(lcNet).noquote()
            << "gateway: cannot accept connections (" + systemError(error) + "); trying again every"
            << RetryMs << "ms";
    }
    m_acceptFailing = true;
    // Disabled because the socket stays readable while the connection waits in the queue.
    m_notifier->setEnabled(false);
    m_retry.start();
}

void GatewayListener::resume()
{
    // The next wake accepts again; if it still fails, pause disables the notifier once more.
    if (m_notifier)
        m_notifier->setEnabled(true);
}
