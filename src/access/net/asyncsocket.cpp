/*
 * Wraps one IPv4 TCP client socket on POSIX calls and reports what happens on it as events
 * numbered like window messages, with errno and getaddrinfo failures translated to Windows Sockets
 * 1.1 codes and names. The peer address and port are set first. connectToServer then opens a
 * descriptor, starts a non-blocking connect and switches the descriptor to blocking. Nothing runs
 * on its own: processEvents, the read calls and check() notice a completed connect, data, a peer
 * close or a failure, and pass it through deliver() to the virtual handlers. TClientSocket
 * overrides those handlers so that an error closes the socket and a close marks the state as lost.
 */
#include "access/net/asyncsocket.h"

#include "core/logging.h"
#include "core/messages.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
// One row of the code-to-name table that winsockErrorName searches.
struct WinsockError
{
    int code;
    const char *name;
};

// The error list of Windows Sockets 1.1.
constexpr WinsockError winsockErrors[] = {
    {10004, "WSAEINTR"},           {10009, "WSAEBADF"},          {10013, "WSAEACCES"},
    {10014, "WSAEFAULT"},          {10022, "WSAEINVAL"},         {10024, "WSAEMFILE"},
    {10035, "WSAEWOULDBLOCK"},     {10036, "WSAEINPROGRESS"},    {10037, "WSAEALREADY"},
    {10038, "WSAENOTSOCK"},        {10039, "WSAEDESTADDRREQ"},   {10040, "WSAEMSGSIZE"},
    {10041, "WSAEPROTOTYPE"},      {10042, "WSAENOPROTOOPT"},    {10043, "WSAEPROTONOSUPPORT"},
    {10044, "WSAESOCKTNOSUPPORT"}, {10045, "WSAEOPNOTSUPP"},     {10046, "WSAEPFNOSUPPORT"},
    {10047, "WSAEAFNOSUPPORT"},    {10048, "WSAEADDRINUSE"},     {10049, "WSAEADDRNOTAVAIL"},
    {10050, "WSAENETDOWN"},        {10051, "WSAENETUNREACH"},    {10052, "WSAENETRESET"},
    {10053, "WSAECONNABORTED"},    {10054, "WSAECONNRESET"},     {10055, "WSAENOBUFS"},
    {10056, "WSAEISCONN"},         {10057, "WSAENOTCONN"},       {10058, "WSAESHUTDOWN"},
    {10059, "WSAETOOMANYREFS"},    {10060, "WSAETIMEDOUT"},      {10061, "WSAECONNREFUSED"},
    {10062, "WSAELOOP"},           {10063, "WSAENAMETOOLONG"},   {10064, "WSAEHOSTDOWN"},
    {10065, "WSAEHOSTUNREACH"},    {10066, "WSAENOTEMPTY"},      {10067, "WSAEPROCLIM"},
    {10068, "WSAEUSERS"},          {10069, "WSAEDQUOT"},         {10070, "WSAESTALE"},
    {10071, "WSAEREMOTE"},         {10091, "WSASYSNOTREADY"},    {10092, "WSAVERNOTSUPPORTED"},
    {10093, "WSANOTINITIALISED"},  {11001, "WSAHOST_NOT_FOUND"}, {11002, "WSATRY_AGAIN"},
    {11003, "WSANO_RECOVERY"},     {11004, "WSANO_DATA"},
};

// Used by the errno mapping and by processEvents, which reports an error poll with no pending
// socket error as a connection abort.
constexpr int WsaEConnAborted = 10053;
constexpr int WsaEConnReset = 10054;

// Builds text such as "WM_SOCKETREAD on socket 7" for the default handlers.
QString socketText(const char *prefix, const SocketMessage &message)
{
    return QLatin1String(prefix) + QLatin1String(" on socket ") + QString::number(message.socket);
}

void showSocketMessage(const QString &text, const char *title)
{
    showMessage(MsgKind::Information, text, MsgButtons::Ok, QLatin1String(title));
}
} // namespace

// Linear search of the table. Any code not in it, including an errno value passed through by
// winsockErrorFromErrno, gives the fallback text.
QString winsockErrorName(int code)
{
    const auto found = std::find_if(std::begin(winsockErrors), std::end(winsockErrors),
                                    [code](const WinsockError &e) { return e.code == code; });
    return found == std::end(winsockErrors) ? QStringLiteral("UNDEFINED WINSOCK ERROR")
                                            : QLatin1String(found->name);
}

// Several errno values fold into one code: EACCES and EPERM both give 10013, and EPIPE counts as a
// reset like ECONNRESET. Values with no case are returned unchanged, so their names read as
// undefined.
int winsockErrorFromErrno(int errnoValue)
{
    switch (errnoValue) {
    case EINTR:
        return 10004;
    case EBADF:
        return 10009;
    case EACCES:
    case EPERM:
        return 10013;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EMFILE:
    case ENFILE:
        return 10024;
    case EWOULDBLOCK:
#if EAGAIN != EWOULDBLOCK
    case EAGAIN:
#endif
        return 10035;
    case EINPROGRESS:
        return 10036;
    case EALREADY:
        return 10037;
    case ENOTSOCK:
        return 10038;
    case EDESTADDRREQ:
        return 10039;
    case EMSGSIZE:
        return 10040;
    case EPROTOTYPE:
        return 10041;
    case ENOPROTOOPT:
        return 10042;
    case EPROTONOSUPPORT:
        return 10043;
    case ESOCKTNOSUPPORT:
        return 10044;
    case EOPNOTSUPP:
        return 10045;
    case EPFNOSUPPORT:
        return 10046;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return WsaEConnAborted;
    case ECONNRESET:
    case EPIPE:
        return WsaEConnReset;
    case ENOBUFS:
    case ENOMEM:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ESHUTDOWN:
        return 10058;
    case ETOOMANYREFS:
        return 10059;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case ELOOP:
        return 10062;
    case ENAMETOOLONG:
        return 10063;
    case EHOSTDOWN:
        return 10064;
    case EHOSTUNREACH:
        return 10065;
    case ENOTEMPTY:
        return 10066;
    case EUSERS:
        return 10068;
    case EDQUOT:
        return 10069;
    case ESTALE:
        return 10070;
    case EREMOTE:
        return 10071;
    default:
        return errnoValue;
    }
}

// EAI_SYSTEM carries its cause in errno, so errno is translated instead. Codes without a case fall
// to 11003, and so does a zero result that found no address.
int winsockErrorFromAddrInfo(int addrInfoError)
{
    switch (addrInfoError) {
    case EAI_NONAME:
        return 11001;
    case EAI_AGAIN:
        return 11002;
#ifdef EAI_NODATA
    case EAI_NODATA:
        return 11004;
#endif
    case EAI_SYSTEM:
        return winsockErrorFromErrno(errno);
    default:
        return 11003;
    }
}

// Until setPort is called, the peer port is 1 rather than 0.
TAsyncSocket::TAsyncSocket()
{
    m_peer.sin_family = AF_INET;
    m_peer.sin_port = htons(1);
}

TAsyncSocket::~TAsyncSocket()
{
    // Handlers of derived classes are gone by now; a derived class that wants the close event
    // closes in its own destructor.
    closeDescriptor();
}

// The text is taken as Latin-1. A name lookup is made only when inet_pton rejects it as a dotted
// address.
void TAsyncSocket::setAddress(const QString &address)
{
    const QByteArray text = address.toLatin1();
    in_addr parsed{};
    if (inet_pton(AF_INET, text.constData(), &parsed) == 1) {
        m_peer.sin_addr = parsed;
        return;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int result = getaddrinfo(text.constData(), nullptr, &hints, &found);
    if (result == 0 && found) {
        // With ai_family AF_INET every result is a sockaddr_in; only the first result's address is
        // kept.
        m_peer.sin_addr = reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr;
    } else {
        qCWarning(lcNet) << "host" << address
                         << "not found:" << winsockErrorName(winsockErrorFromAddrInfo(result));
        // NoAddress has all bits set, so the stored value is the same in either byte order.
        m_peer.sin_addr.s_addr = htonl(NoAddress);
    }
    // The list is freed on both branches, whenever one came back.
    if (found)
        freeaddrinfo(found);
}

// Example: setPort(0) or setPort(70000) keep the previous port.
void TAsyncSocket::setPort(int port)
{
    if (port >= 1 && port <= 65535)
        m_peer.sin_port = htons(static_cast<quint16>(port));
}

quint32 TAsyncSocket::address() const
{
    return ntohl(m_peer.sin_addr.s_addr);
}

quint16 TAsyncSocket::port() const
{
    return ntohs(m_peer.sin_port);
}

// close() runs first, so a socket already open delivers its close event before the new descriptor
// exists.
void TAsyncSocket::connectToServer()
{
    close();
    const int fd =
        static_cast<int>(check(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)));
    // check() has already delivered the error event for a failed socket().
    if (fd < 0)
        return;
    m_socket = fd;
    // Requests and answers are single small frames; waiting to coalesce them only adds delay.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_connecting = true;
    // A non-blocking connect normally returns EINPROGRESS, so only other errors are final.
    // m_connecting is reset before the error handler runs.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&m_peer), sizeof m_peer) < 0 &&
        errno != EINPROGRESS) {
        m_connecting = false;
        deliverError(winsockErrorFromErrno(errno));
        return;
    }
    // The connection goes on in the background. From here on the socket blocks, so that
    // receiveWithin() can wait in the receive call itself; every other call asks not to wait.
    const int flags = ::fcntl(fd, F_GETFL);
    // If F_GETFL fails, the socket stays non-blocking and receiveWithin returns at once instead of
    // waiting.
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // A new descriptor has no receive time-out yet, so the next receiveWithin must set one.
    m_receiveTimeoutMs = 0;
}

// The descriptor number is kept so that the close event names the socket that was closed, although
// m_socket is already -1 when the handler runs.
void TAsyncSocket::close()
{
    if (m_socket < 0)
        return;
    const int fd = m_socket;
    closeDescriptor();
    deliver({SocketEvents::Close, 0, fd});
}

// m_socket is cleared before ::close, so every later call sees no descriptor whatever ::close
// returns.
void TAsyncSocket::closeDescriptor()
{
    if (m_socket < 0)
        return;
    const int fd = m_socket;
    m_socket = -1;
    m_connecting = false;
    ::close(fd);
}

qint64 TAsyncSocket::send(QByteArrayView data)
{
    if (m_socket < 0)
        return -1;
    // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE, which maps to a reset, instead
    // of raising a signal. MSG_DONTWAIT keeps the blocking descriptor from waiting, so a partial
    // count can come back.
    return check(::send(m_socket, data.data(), static_cast<size_t>(data.size()),
                        MSG_NOSIGNAL | MSG_DONTWAIT));
}

qint64 TAsyncSocket::bytesWaiting()
{
    if (m_socket < 0)
        return 0;
    int waiting = 0;
    // A failed ioctl delivers an error event and counts as nothing waiting.
    if (check(::ioctl(m_socket, FIONREAD, &waiting)) < 0)
        return 0;
    return waiting;
}

QByteArray TAsyncSocket::readAvailable()
{
    if (m_socket < 0)
        return {};
    // Received straight away rather than asked about first: one call when something is
    // there, one when nothing is.
    char buffer[ReadBufferSize];
    // MSG_DONTWAIT is needed because the descriptor itself blocks after connectToServer.
    const ssize_t received = receiveWaiting(buffer, sizeof buffer, MSG_DONTWAIT);
    return received > 0 ? QByteArray(buffer, received) : QByteArray();
}

void TAsyncSocket::discardWaiting()
{
    char buffer[ReadBufferSize];
    // Stops at the first receive that does not fill the buffer. Example: 5000 bytes waiting give
    // 2048, 2048 and 904, and the third ends the loop; a 0 after a peer close ends it as well.
    while (receiveWaiting(buffer, sizeof buffer, MSG_DONTWAIT) == qint64(sizeof buffer)) {
    }
}

QByteArray TAsyncSocket::receiveWithin(int timeoutMs)
{
    // A zero or negative time-out returns nothing without reading.
    if (m_socket < 0 || timeoutMs <= 0)
        return {};
    // The receive call waits itself, with the socket's receive time-out: no waiting call
    // before it, and a time-out that is set again only when it changes.
    if (timeoutMs != m_receiveTimeoutMs) {
        // Example: 2500 ms becomes 2 s and 500000 µs.
        const timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        // Without a time-out the receive could wait without limit, so a failed setsockopt falls
        // back to a read that does not wait.
        if (::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0)
            return readAvailable();
        // Remembered only after success, so a failed attempt is tried again next time.
        m_receiveTimeoutMs = timeoutMs;
    }
    char buffer[ReadBufferSize];
    // With flags 0 the receive waits up to the time-out, then fails with EAGAIN, which
    // receiveWaiting reports as 0.
    const ssize_t received = receiveWaiting(buffer, sizeof buffer, 0);
    return received > 0 ? QByteArray(buffer, received) : QByteArray();
}

qint64 TAsyncSocket::receiveWaiting(char *buffer, qint64 size, int flags)
{
    if (m_socket < 0)
        return 0;
    const ssize_t received = ::recv(m_socket, buffer, static_cast<size_t>(size), flags);
    if (received > 0)
        return received;
    // close() delivers the close event, so its handler runs before this returns.
    if (received == 0) {
        // The peer has closed its side.
        close();
        return 0;
    }
    // A time-out, an empty socket and an interrupted call are not errors.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return 0;
    // A socket still connecting has nothing to read yet; its failure shows once it ends.
    if (errno == ENOTCONN && m_connecting)
        return 0;
    // Any other failure is delivered as an error event; for TClientSocket that closes the socket.
    check(received);
    return 0;
}

void TAsyncSocket::processEvents()
{
    if (m_socket < 0)
        return;
    // POLLOUT is requested only while connecting, because writability is what marks a finished
    // connect.
    pollfd watched{m_socket, static_cast<short>(POLLIN | (m_connecting ? POLLOUT : 0)), 0};
    // The zero time-out means only events already present are handled.
    if (::poll(&watched, 1, 0) <= 0)
        return;
    const short events = watched.revents;
    // POLLERR covers a failed connect. SO_ERROR gives its errno; when none is pending, the failure
    // is reported as a connection abort. The socket stays open unless a handler closes it.
    if (events & (POLLERR | POLLNVAL)) {
        int pending = 0;
        socklen_t length = sizeof pending;
        ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &pending, &length);
        m_connecting = false;
        deliverError(pending != 0 ? winsockErrorFromErrno(pending) : WsaEConnAborted);
        return;
    }
    // Handlers may close the socket, hence the m_socket checks before the hang-up and read steps.
    if (m_connecting && (events & POLLOUT)) {
        m_connecting = false;
        deliver({SocketEvents::Connect, 0, m_socket});
    }
    // A hang-up ends the call after closing, even if data could still be read.
    if (m_socket >= 0 && (events & POLLHUP)) {
        close();
        return;
    }
    if (m_socket >= 0 && (events & POLLIN)) {
        // A Read event is delivered only when FIONREAD reports bytes; the handler reads them.
        if (bytesWaiting() > 0) {
            deliver({SocketEvents::Read, 0, m_socket});
            return;
        }
        // Readable with nothing to read: the peer has closed its side.
        char byte = 0;
        // MSG_PEEK leaves any byte in place for a later read; a result of 0 means end of stream.
        const ssize_t peeked = ::recv(m_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (peeked == 0)
            close();
        else if (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            check(peeked);
    }
}

// Unlike receiveWithin, this uses poll and reads nothing. A negative time-out polls once without
// waiting.
bool TAsyncSocket::waitReadable(int timeoutMs)
{
    if (m_socket < 0)
        return false;
    pollfd watched{m_socket, POLLIN, 0};
    const int ready = ::poll(&watched, 1, std::max(timeoutMs, 0));
    // An interrupted wait reports true, so the caller goes on to read and finds out what is there.
    if (ready < 0)
        return errno == EINTR;
    return ready > 0;
}

qint64 TAsyncSocket::check(qint64 result)
{
    // Only -1, the failure value of the wrapped calls, counts. errno must still hold that call's
    // value when check runs.
    if (result == -1)
        deliverError(winsockErrorFromErrno(errno));
    return result;
}

void TAsyncSocket::deliverError(int code)
{
    // Logged before the handler runs, because the handler may close the socket and reset m_socket.
    qCDebug(lcNet) << "socket" << m_socket << winsockErrorName(code);
    deliver({SocketEvents::Error, static_cast<quint16>(code), m_socket});
}

void TAsyncSocket::deliver(const SocketMessage &message)
{
    // Event numbers outside SocketEvents are ignored.
    switch (message.message) {
    case SocketEvents::Error:
        onError(message);
        break;
    case SocketEvents::Accept:
        onAccept(message);
        break;
    case SocketEvents::Close:
        onClose(message);
        break;
    case SocketEvents::Connect:
        onConnect(message);
        break;
    case SocketEvents::Read:
        onRead(message);
        break;
    case SocketEvents::Write:
        onWrite(message);
        break;
    case SocketEvents::Listen:
        onListen(message);
        break;
    case SocketEvents::OutOfBand:
        onOutOfBand(message);
        break;
    default:
        break;
    }
}

// Example: error 10061 on socket 7 shows "WSAECONNREFUSED on socket 7".
void TAsyncSocket::onError(const SocketMessage &message)
{
    showSocketMessage(winsockErrorName(message.errorCode) + QLatin1String(" on socket ") +
                          QString::number(message.socket),
                      "Message_Error");
}

void TAsyncSocket::onAccept(const SocketMessage &message)
{
    showSocketMessage(socketText("WM_SOCKETACCEPT", message), "Message_Accept");
}

void TAsyncSocket::onClose(const SocketMessage &message)
{
    showSocketMessage(socketText("WM_SOCKETCLOSE", message), "Message_Close");
}

void TAsyncSocket::onConnect(const SocketMessage &message)
{
    showSocketMessage(socketText("WM_SOCKETCONNECT", message), "Message_Connect");
}

void TAsyncSocket::onRead(const SocketMessage &message)
{
    showSocketMessage(socketText("WM_SOCKETREAD", message), "Message_Read");
}

void TAsyncSocket::onWrite(const SocketMessage &message)
{
    showSocketMessage(socketText("WM_SOCKETWRITE", message), "Message_Write");
}

void TAsyncSocket::onListen(const SocketMessage &message)
{
    showSocketMessage(socketText("WM_SOCKETLISTEN", message), "Message_Listen");
}

void TAsyncSocket::onOutOfBand(const SocketMessage &message)
{
    showSocketMessage(socketText("WM_SOCKETOOB", message), "Message_OOB");
}

// Closing here rather than in the base destructor means onClose still runs as this class's
// override and sets the state.
TClientSocket::~TClientSocket()
{
    close();
}

void TClientSocket::onError(const SocketMessage &)
{
    // The close delivers a close event, so every delivered error ends with the state
    // ConnectionLost.
    close();
}

void TClientSocket::onClose(const SocketMessage &)
{
    // Reached by an explicit close, by a peer close noticed on a read or poll, and by an error.
    m_state = ConnectionLost;
}

// Empty, so a completed connect or waiting data shows no message box.
void TClientSocket::onConnect(const SocketMessage &) {}

void TClientSocket::onRead(const SocketMessage &) {}
