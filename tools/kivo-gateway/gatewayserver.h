#pragma once

#include "access/busdriver.h"
#include "access/net/frames.h"
#include "gatewaybus.h"
#include "gatewaylistener.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <chrono>
#include <list>
#include <memory>

class GatewayConnection;

// What the gateway grants its clients, so that idle or greedy ones cannot use it up.
struct GatewayLimits
{
    // Connections served at once; one more is closed as soon as it is accepted.
    int maxClients = 64;
    // A connection that sent nothing for this long is closed; zero keeps idle ones open.
    std::chrono::milliseconds idleTimeout = std::chrono::minutes(5);
    // Answers a connection may leave unread before it is closed.
    qint64 maxUnsentBytes = 1024 * 1024;
};

// Faults the gateway can be told to make, for testing clients. Answers are counted from 1
// over all connections since the start; each numbered fault happens once.
struct GatewayFaults
{
    // Every answer is sent this many milliseconds late.
    int delayMs = 0;
    // The connection is closed right after answer number dropAfter.
    int dropAfter = 0;
    // Answer number badChecksum carries a wrong checksum.
    int badChecksum = 0;
    // Answer number stale is preceded by a failure answer with the sequence number before.
    int stale = 0;
    // Requests are never answered.
    bool mute = false;
    QByteArray greeting = QByteArrayLiteral("KIVO");
};

// The gateway: a TCP server that greets every connection and answers its request frames by
// carrying them to the bus. Every connection is served by a thread of its own; the bus sees one
// operation at a time, and a connection that breaks only releases its own ports. Nothing of a
// request is kept once it is answered, unless a test asks for the record. Refused and closed
// connections are logged in kivo.net (info).
class GatewayServer : public QObject
{
    Q_OBJECT

public:
    explicit GatewayServer(BusDriver &driver, GatewayFaults faults = {}, QObject *parent = nullptr);
    ~GatewayServer() override;

    // Before listen.
    void setLimits(const GatewayLimits &limits) { m_limits = limits; }
    // Keeps every request frame received from now on, for requests(); for tests only.
    void setRecordRequests(bool record);

    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const { return m_listener.errorString(); }
    QHostAddress serverAddress() const { return m_listener.serverAddress(); }
    quint16 serverPort() const { return m_listener.serverPort(); }

    // These may be called from any thread.
    void setFaults(const GatewayFaults &faults);
    // The request frames received while recording, in order.
    QList<NetFrames::Frame> requests() const;
    // Connections that have ended since the start.
    int closedConnections() const;

    // What the gateway holds at a moment: none of it grows with the requests answered.
    struct Holdings
    {
        // Connections being served, and those ended whose thread is not collected yet.
        int connections = 0;
        qsizetype recordedRequests = 0;
        // Answers not sent yet.
        qint64 unsentBytes = 0;
        int openPorts = 0;

        bool operator==(const Holdings &) const = default;
    };
    // May be called from any thread.
    Holdings holdings() const;

Q_SIGNALS:
    // Emitted by the thread of the connection.
    void connectionClosed();

private:
    friend class GatewayConnection;

    // The answer to one request, made on the thread of its connection.
    struct Reply
    {
        // Empty when the request gets no answer.
        QByteArray bytes;
        int delayMs = 0;
        // The connection is closed once this answer is sent.
        bool drop = false;
    };

    void acceptConnection(int descriptor);
    // Joins the threads of connections that have ended.
    void collectEndedConnections();
    Reply reply(const NetFrames::Frame &request, const void *owner);
    // The end of a connection, told by its thread: its ports are released.
    void connectionEnded(const GatewayConnection &connection, const char *reason);
    void countClosedConnection();

    GatewayListener m_listener;
    GatewayLimits m_limits;
    // Only the server's own thread changes the list; holdings() reads it under m_mutex.
    std::list<std::unique_ptr<GatewayConnection>> m_connections;

    // One operation at a time on the bus.
    mutable QMutex m_busMutex;
    GatewayBus m_bus;

    mutable QMutex m_mutex;
    GatewayFaults m_faults;
    int m_answers = 0;
    int m_served = 0;
    bool m_recordRequests = false;
    QList<NetFrames::Frame> m_requests;
    int m_closedConnections = 0;
};
