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
#include <map>

class QTcpSocket;
class QTimer;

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
// carrying them to the bus. Connections are served one frame at a time in one thread, so the
// bus sees one operation at a time; a connection that breaks only releases its own ports.
// Nothing of a request is kept once it is answered, unless a test asks for the record.
// Refused and closed connections are logged in kivo.net (info).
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

Q_SIGNALS:
    void connectionClosed();

private:
    struct Connection
    {
        NetFrames::FrameParser parser = NetFrames::FrameParser::forRequests();
        bool dropping = false;
        QString peer;
        // Restarted by every byte received; a child of the socket.
        QTimer *idle = nullptr;
    };

    void acceptConnection(int descriptor);
    void receive(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const NetFrames::Frame &request);
    void sendAnswer(QTcpSocket *socket, const QByteArray &bytes, bool drop);
    void closeConnection(QTcpSocket *socket, const char *reason);
    void connectionEnded(QTcpSocket *socket);

    GatewayListener m_listener;
    GatewayBus m_bus;
    GatewayLimits m_limits;
    std::map<QTcpSocket *, Connection> m_connections;
    int m_answers = 0;

    mutable QMutex m_mutex;
    GatewayFaults m_faults;
    bool m_recordRequests = false;
    QList<NetFrames::Frame> m_requests;
    int m_closedConnections = 0;
};
