/*
 * Exercises TAsyncSocket and TClientSocket over real loopback TCP connections. A Listener stands
 * in for the server, connectTo points a socket at it, and waitForBytes polls until data has
 * arrived. Each test drives the socket by hand with waitReadable and processEvents, so the test
 * itself fixes the order of connect, accept, send and close. The pure helpers are checked too:
 * address parsing and lookup, the port range, the Winsock error names and the errno mapping.
 * ScriptedMessages captures the messages the default handlers show, so their text can be compared.
 */
#include "access/net/asyncsocket.h"
#include "support/testseams.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A listening socket on a free loopback port, and the connection it accepts.
class Listener
{
public:
    Listener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed address leaves the port at 0, so bind lets the kernel pick a free one, which
        // getsockname then reads back into m_port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_fd, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        closePeer();
        closeListening();
    }

    quint16 port() const { return m_port; }
    // Blocks until a client connects, so tests call it only after connectTo has started the
    // connection; the backlog of 4 holds that connection until then.
    void accept() { m_peer = ::accept(m_fd, nullptr, nullptr); }
    void send(const QByteArray &data) { ::send(m_peer, data.constData(), data.size(), 0); }
    // Closing the accepted connection is what the socket under test sees as the peer closing. The
    // value -1 marks that there is none, so a second call or the destructor does nothing.
    void closePeer()
    {
        if (m_peer >= 0)
            ::close(m_peer);
        m_peer = -1;
    }
    void closeListening()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    int m_peer = -1;
    quint16 m_port = 0;
};

void connectTo(TAsyncSocket &socket, quint16 port)
{
    socket.setAddress(QStringLiteral("127.0.0.1"));
    socket.setPort(port);
    socket.connectToServer();
}

// Waits, at most a few seconds, until count bytes are waiting on socket.
bool waitForBytes(TAsyncSocket &socket, qint64 count)
{
    QElapsedTimer timer;
    timer.start();
    // Polls in 10 ms steps for up to 5000 ms. The result is true only for exactly count bytes, so
    // more data than expected also fails the test.
    while (socket.bytesWaiting() < count && timer.elapsed() < 5000)
        socket.waitReadable(10);
    return socket.bytesWaiting() == count;
}
} // namespace

TEST(AsyncSocket, AddressesAreDottedOrLookedUp)
{
    TAsyncSocket socket;
    socket.setAddress(QStringLiteral("10.1.2.3"));
    EXPECT_EQ(socket.address(), 0x0A010203u);
    socket.setAddress(QStringLiteral("localhost"));
    EXPECT_EQ(socket.address(), 0x7F000001u);
    // A name that resolves to nothing gives NoAddress; it does not keep the previous localhost
    // address.
    socket.setAddress(QStringLiteral("no-such-host.invalid"));
    EXPECT_EQ(socket.address(), TAsyncSocket::NoAddress);
}

TEST(AsyncSocket, OnlyPortsOneToMaxAreTaken)
{
    TAsyncSocket socket;
    EXPECT_EQ(socket.port(), 1);
    // A fresh socket has port 1. In the table, 0, -5 and 65536 lie outside 1..65535 and leave the
    // 1024 set just before them. 65535 and 1, the two ends of the range, are taken.
    const struct
    {
        int port;
        quint16 expected;
    } cases[] = {{1024, 1024}, {0, 1024}, {-5, 1024}, {65536, 1024}, {65535, 65535}, {1, 1}};
    for (const auto &c : cases) {
        socket.setPort(c.port);
        EXPECT_EQ(socket.port(), c.expected) << c.port;
    }
}

TEST(AsyncSocket, ErrorNamesAreThoseOfWindowsSockets)
{
    const struct
    {
        int code;
        const char *name;
    } cases[] = {
        {10004, "WSAEINTR"},
        {10035, "WSAEWOULDBLOCK"},
        {10061, "WSAECONNREFUSED"},
        {10093, "WSANOTINITIALISED"},
        {11001, "WSAHOST_NOT_FOUND"},
        {11004, "WSANO_DATA"},
        {10003, "UNDEFINED WINSOCK ERROR"},
        {10101, "UNDEFINED WINSOCK ERROR"},
        {0, "UNDEFINED WINSOCK ERROR"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(winsockErrorName(c.code), QLatin1String(c.name)) << c.code;

    // Counts the named codes in 10000..11100. The cases 10003 and 10101 above show unnamed gaps
    // inside that span; exactly 50 codes have names.
    int named = 0;
    for (int code = 10000; code <= 11100; ++code)
        named += winsockErrorName(code) != QLatin1String("UNDEFINED WINSOCK ERROR");
    EXPECT_EQ(named, 50);
}

TEST(AsyncSocket, PlatformErrorsMapOntoWindowsSocketsCodes)
{
    const struct
    {
        int errnoValue;
        int code;
    } cases[] = {{ECONNREFUSED, 10061}, {ECONNRESET, 10054}, {EPIPE, 10054},
                 {EWOULDBLOCK, 10035},  {ETIMEDOUT, 10060},  {EHOSTUNREACH, 10065}};
    // EPIPE maps onto the same code as ECONNRESET, 10054, so a write to a closed peer reads as a
    // reset.
    for (const auto &c : cases)
        EXPECT_EQ(winsockErrorFromErrno(c.errnoValue), c.code) << c.errnoValue;
}

TEST(ClientSocket, PeerCloseMarksTheConnectionLost)
{
    Listener listener;
    TClientSocket socket;
    // Set by hand, because connecting alone leaves the state at NeverConnected, as the read test
    // below shows.
    socket.setState(TClientSocket::Connected);
    connectTo(socket, listener.port());
    listener.accept();
    // Lets the socket handle the completed connect; the handle stays open.
    socket.processEvents();
    EXPECT_GE(socket.handle(), 0);
    EXPECT_EQ(socket.state(), TClientSocket::Connected);

    listener.closePeer();
    // The peer's close makes the socket readable. Only processEvents then closes the handle and
    // sets ConnectionLost.
    socket.waitReadable(5000);
    socket.processEvents();
    EXPECT_EQ(socket.handle(), -1);
    EXPECT_EQ(socket.state(), TClientSocket::ConnectionLost);
}

TEST(ClientSocket, RefusedConnectionMarksTheConnectionLost)
{
    quint16 port = 0;
    {
        // The listener closes when this block ends, so its port has no listener and the connect is
        // refused. The state goes to ConnectionLost even though it was never Connected.
        Listener closed;
        port = closed.port();
    }
    TClientSocket socket;
    connectTo(socket, port);
    socket.waitReadable(5000);
    socket.processEvents();
    EXPECT_EQ(socket.handle(), -1);
    EXPECT_EQ(socket.state(), TClientSocket::ConnectionLost);
}

TEST(ClientSocket, ReadAvailableTakesWhatIsWaitingInPiecesOfItsBuffer)
{
    Listener listener;
    TClientSocket socket;
    connectTo(socket, listener.port());
    listener.accept();

    listener.send(QByteArray(3000, 'x'));
    ASSERT_TRUE(waitForBytes(socket, 3000));
    // The 3000 bytes come back in pieces of at most ReadBufferSize: first a full piece, then the
    // remainder, then nothing.
    EXPECT_EQ(socket.readAvailable(), QByteArray(TAsyncSocket::ReadBufferSize, 'x'));
    EXPECT_EQ(socket.readAvailable(), QByteArray(3000 - TAsyncSocket::ReadBufferSize, 'x'));
    EXPECT_TRUE(socket.readAvailable().isEmpty());

    listener.send(QByteArray(5000, 'y'));
    ASSERT_TRUE(waitForBytes(socket, 5000));
    // Drops all 5000 waiting bytes without returning them.
    socket.discardWaiting();
    EXPECT_EQ(socket.bytesWaiting(), 0);

    listener.send("KIVO");
    ASSERT_TRUE(waitForBytes(socket, 4));
    EXPECT_EQ(socket.readAvailable(), "KIVO");
    EXPECT_GE(socket.handle(), 0);
    // Reading and discarding leave the state alone. It stays NeverConnected because nothing set
    // it.
    EXPECT_EQ(socket.state(), TClientSocket::NeverConnected);
}

TEST(ClientSocket, ReadingNoticesAPeerClose)
{
    Listener listener;
    TClientSocket socket;
    socket.setState(TClientSocket::Connected);
    connectTo(socket, listener.port());
    listener.accept();
    listener.send("KIVO");
    ASSERT_TRUE(waitForBytes(socket, 4));
    listener.closePeer();

    // Bytes already buffered are delivered first and the close is not yet noticed. The next read
    // finds the end of the stream, closes the handle and sets ConnectionLost.
    EXPECT_EQ(socket.readAvailable(), "KIVO");
    EXPECT_EQ(socket.state(), TClientSocket::Connected);
    socket.waitReadable(5000);
    EXPECT_TRUE(socket.readAvailable().isEmpty());
    EXPECT_EQ(socket.handle(), -1);
    EXPECT_EQ(socket.state(), TClientSocket::ConnectionLost);
}

TEST(AsyncSocket, DefaultHandlersShowTheirMessages)
{
    // Captures the messages the default handlers show, so the test can compare them.
    ScriptedMessages messages;
    Listener listener;
    {
        TAsyncSocket socket;
        connectTo(socket, listener.port());
        // Read before close because the message text carries the handle number.
        const int handle = socket.handle();
        socket.close();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text,
                  QStringLiteral("WM_SOCKETCLOSE on socket %1").arg(handle));
        EXPECT_EQ(messages.shown[0].title, QStringLiteral("Message_Close"));
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
    }
    messages.shown.clear();
    // With the listening socket closed, a connect to its port is refused, and the error handler's
    // message names the Winsock code.
    listener.closeListening();
    TAsyncSocket refused;
    connectTo(refused, listener.port());
    // Taken before processEvents, which closes the handle on the refusal.
    const int handle = refused.handle();
    refused.waitReadable(5000);
    refused.processEvents();
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("WSAECONNREFUSED on socket %1").arg(handle));
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Message_Error"));
}
