#include "gatewayserver.h"

#include "core/logging.h"

#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>

namespace {
// A checksum byte that differs from the right one and is neither SOH nor STX, so that the
// frame still ends where it should.
char wrongChecksum(char right)
{
    char wrong = static_cast<char>(right + 1);
    while (wrong == NetFrames::Soh || wrong == NetFrames::Stx)
        ++wrong;
    return wrong;
}
} // namespace

GatewayServer::GatewayServer(BusDriver &driver, GatewayFaults faults, QObject *parent)
    : QObject(parent)
    , m_server(this)
    , m_bus(driver)
    , m_faults(std::move(faults))
{
    connect(&m_server, &QTcpServer::newConnection, this, &GatewayServer::acceptConnections);
}

GatewayServer::~GatewayServer()
{
    for (auto &[socket, connection] : m_connections) {
        socket->disconnect(this);
        m_bus.release(socket);
        socket->abort();
    }
}

bool GatewayServer::listen(const QHostAddress &address, quint16 port)
{
    return m_server.listen(address, port);
}

void GatewayServer::setFaults(const GatewayFaults &faults)
{
    QMutexLocker lock(&m_mutex);
    m_faults = faults;
}

QList<NetFrames::Frame> GatewayServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int GatewayServer::closedConnections() const
{
    QMutexLocker lock(&m_mutex);
    return m_closedConnections;
}

void GatewayServer::acceptConnections()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_connections.emplace(socket, Connection());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { receive(socket); });
        connect(socket, &QTcpSocket::disconnected, this,
                [this, socket] { connectionEnded(socket); });
        QByteArray greeting;
        {
            QMutexLocker lock(&m_mutex);
            greeting = m_faults.greeting;
        }
        qCDebug(lcNet) << "gateway: connection from" << socket->peerAddress().toString();
        socket->write(greeting);
    }
}

void GatewayServer::receive(QTcpSocket *socket)
{
    const QByteArray data = socket->readAll();
    qCDebug(lcNetFrames).noquote() << "gateway <-" << data.toHex(' ');
    QByteArrayView rest(data);
    while (!rest.isEmpty()) {
        auto found = m_connections.find(socket);
        if (found == m_connections.end() || found->second.dropping)
            return;
        NetFrames::FrameParser &parser = found->second.parser;
        rest = rest.sliced(parser.feed(rest));
        if (!parser.hasFrame())
            continue;
        const NetFrames::Frame request = parser.frame();
        parser.next();
        answer(socket, request);
    }
}

void GatewayServer::answer(QTcpSocket *socket, const NetFrames::Frame &request)
{
    GatewayFaults faults;
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        faults = m_faults;
    }
    const std::optional<quint8> sequence = request.sequence();
    if (faults.mute || !sequence)
        return;
    const std::optional<NetFrames::Command> command = request.command();
    QList<QByteArray> fields;
    if (request.checksumMatches() && !request.badCount) {
        fields = m_bus.execute(request, socket);
    } else {
        qCDebug(lcNet) << "gateway: refused request" << request.field(0) << "sequence" << *sequence;
        fields = NetFrames::failureAnswerFields(command);
    }

    const int number = ++m_answers;
    QByteArray bytes = NetFrames::encodeAnswer(*sequence, fields);
    if (number == faults.badChecksum)
        bytes.back() = wrongChecksum(bytes.back());
    if (number == faults.stale) {
        bytes.prepend(NetFrames::encodeAnswer(static_cast<quint8>(*sequence - 1),
                                              NetFrames::failureAnswerFields(command)));
    }
    const bool drop = number == faults.dropAfter;
    if (drop)
        m_connections.at(socket).dropping = true;
    if (faults.delayMs > 0) {
        QTimer::singleShot(faults.delayMs, socket,
                           [this, socket, bytes, drop] { sendAnswer(socket, bytes, drop); });
    } else {
        sendAnswer(socket, bytes, drop);
    }
}

void GatewayServer::sendAnswer(QTcpSocket *socket, const QByteArray &bytes, bool drop)
{
    qCDebug(lcNetFrames).noquote() << "gateway ->" << bytes.toHex(' ');
    socket->write(bytes);
    socket->flush();
    if (drop) {
        qCDebug(lcNet) << "gateway: dropping the connection";
        socket->disconnectFromHost();
    }
}

void GatewayServer::connectionEnded(QTcpSocket *socket)
{
    if (m_connections.erase(socket) == 0)
        return;
    m_bus.release(socket);
    socket->deleteLater();
    {
        QMutexLocker lock(&m_mutex);
        ++m_closedConnections;
    }
    Q_EMIT connectionClosed();
}
