#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <netinet/in.h>

// Socket events, numbered after the window messages that once carried them.
namespace SocketEvents {
inline constexpr int Base = 1024;
inline constexpr int Error = Base + 1;
inline constexpr int Close = Base + 2;
inline constexpr int Read = Base + 3;
inline constexpr int Connect = Base + 4;
inline constexpr int Accept = Base + 5;
inline constexpr int Write = Base + 6;
inline constexpr int OutOfBand = Base + 7;
inline constexpr int Listen = Base + 8;
} // namespace SocketEvents

// One event as the handlers receive it. errorCode is set for error events only.
struct SocketMessage
{
    int message = 0;
    quint16 errorCode = 0;
    int socket = -1;
};

// Error codes are those of Windows Sockets 1.1, the numbers operators and gateway makers know.
// The name of a code as that standard spells it, or "UNDEFINED WINSOCK ERROR".
QString winsockErrorName(int code);
// The Windows Sockets code of an errno value; unknown values are passed through unchanged.
int winsockErrorFromErrno(int errnoValue);
// The Windows Sockets code of a getaddrinfo() failure.
int winsockErrorFromAddrInfo(int addrInfoError);

// A TCP socket to one peer. There is no notification window: no call waits unless asked to,
// and the owner looks at the socket with processEvents() or a read when it next uses it, which
// delivers what happened since (failure, completed connection, waiting data, peer close) to
// the virtual handlers. Every failed socket call delivers the error event at once.
class TAsyncSocket
{
public:
    // The address after a failed lookup (all bits set).
    static constexpr quint32 NoAddress = 0xFFFFFFFF;
    // Read available hands over at most this much at a time.
    static constexpr qsizetype ReadBufferSize = 2048;

    TAsyncSocket();
    virtual ~TAsyncSocket();
    TAsyncSocket(const TAsyncSocket &) = delete;
    TAsyncSocket &operator=(const TAsyncSocket &) = delete;

    // A dotted IPv4 address, or a host name whose first IPv4 address is taken. When both
    // fail the address becomes NoAddress.
    void setAddress(const QString &address);
    // Ports 1 to 65535; anything else leaves the port as it was.
    void setPort(int port);
    quint32 address() const; // host byte order
    quint16 port() const;
    // The socket descriptor, -1 when none is open.
    int handle() const { return m_socket; }

    // Closes any open socket and starts connecting; the connection completes in the
    // background. A failure other than "in progress" is delivered as an error event.
    void connectToServer();
    // Closes an open socket and delivers the close event.
    void close();
    // One send call with all bytes; the number sent or -1.
    qint64 send(QByteArrayView data);
    // The bytes waiting, at most ReadBufferSize of them; nothing when none are waiting. A
    // peer that has closed its side is noticed here: the socket closes.
    QByteArray readAvailable();
    // Throws away everything waiting, noticing a close as readAvailable does.
    void discardWaiting();
    // As readAvailable, but waits at most timeoutMs for something to arrive.
    QByteArray receiveWithin(int timeoutMs);
    // Number of bytes waiting to be read.
    qint64 bytesWaiting();
    // Delivers the events that have happened on the socket since the last look.
    void processEvents();
    // Waits at most timeoutMs for data, a close or a failure. False when the time ran out
    // or no socket is open.
    bool waitReadable(int timeoutMs);

protected:
    // The handlers, in slot order. The defaults show a message with an OK button.
    virtual void onError(const SocketMessage &message);
    virtual void onAccept(const SocketMessage &message);
    virtual void onClose(const SocketMessage &message);
    virtual void onConnect(const SocketMessage &message);
    virtual void onRead(const SocketMessage &message);
    virtual void onWrite(const SocketMessage &message);
    virtual void onListen(const SocketMessage &message);
    virtual void onOutOfBand(const SocketMessage &message);

    // Hands message to its handler.
    void deliver(const SocketMessage &message);
    // The error check of every socket call: -1 delivers the error event with the code of
    // errno; result is passed on unchanged.
    qint64 check(qint64 result);
    void deliverError(int code);

private:
    void closeDescriptor();
    // One non-blocking receive into buffer: the number of bytes received, 0 when nothing was
    // waiting or the socket closed or failed.
    qint64 receiveWaiting(char *buffer, qint64 size, int flags);

    sockaddr_in m_peer{};
    int m_socket = -1;
    // Connecting has started and its completion has not been delivered yet.
    bool m_connecting = false;
    // The receive time-out set on the socket; 0 for none.
    int m_receiveTimeoutMs = 0;
};

// The network client's connection: failures close it and a close marks it lost.
class TClientSocket : public TAsyncSocket
{
public:
    enum State
    {
        NeverConnected = 0,
        Connected = 1,
        ConnectionLost = 2,
        Reopening = 3
    };

    ~TClientSocket() override;

    int state() const { return m_state; }
    void setState(int state) { m_state = state; }

protected:
    void onError(const SocketMessage &message) override;
    void onClose(const SocketMessage &message) override;
    void onConnect(const SocketMessage &message) override;
    void onRead(const SocketMessage &message) override;

private:
    int m_state = NeverConnected;
};
