#pragma once

#include "access/busdriver.h"
#include "access/net/frames.h"
#include "gatewaybus.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QTcpServer>
#include <map>
#include <memory>

class QTcpSocket;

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
class GatewayServer : public QObject
{
    Q_OBJECT

public:
    explicit GatewayServer(BusDriver &driver, GatewayFaults faults = {}, QObject *parent = nullptr);
    ~GatewayServer() override;

    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const { return m_server.errorString(); }
    QHostAddress serverAddress() const { return m_server.serverAddress(); }
    quint16 serverPort() const { return m_server.serverPort(); }

    // These may be called from any thread.
    void setFaults(const GatewayFaults &faults);
    // Every request frame received, in order.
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
    };

    void acceptConnections();
    void receive(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const NetFrames::Frame &request);
    void sendAnswer(QTcpSocket *socket, const QByteArray &bytes, bool drop);
    void connectionEnded(QTcpSocket *socket);

    QTcpServer m_server;
    GatewayBus m_bus;
    std::map<QTcpSocket *, Connection> m_connections;
    int m_answers = 0;

    mutable QMutex m_mutex;
    GatewayFaults m_faults;
    QList<NetFrames::Frame> m_requests;
    int m_closedConnections = 0;
};
