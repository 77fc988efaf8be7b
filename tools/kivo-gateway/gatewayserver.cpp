#include "gatewayserver.h"

#include "core/logging.h"

#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The address of the peer of a connection that is not taken, for the log.
QString peerOf(int descriptor)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        return QStringLiteral("?");
    return QHostAddress(reinterpret_cast<const sockaddr *>(&peer)).toString();
}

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
    , m_listener(this)
    , m_bus(driver)
    , m_faults(std::move(faults))
{
    connect(&m_listener, &GatewayListener::accepted, this, &GatewayServer::acceptConnection);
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
    return m_listener.listen(address, port);
}

void GatewayServer::setRecordRequests(bool record)
{
    QMutexLocker lock(&m_mutex);
    m_recordRequests = record;
    if (!record)
        m_requests.clear();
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

void GatewayServer::acceptConnection(int descriptor)
{
    if (std::ssize(m_connections) >= m_limits.maxClients) {
        qCInfo(lcNet).noquote() << "gateway: refused a connection from" << peerOf(descriptor)
                                << "(already serving" << m_limits.maxClients << "clients)";
        ::close(descriptor);
        return;
    }
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        qCInfo(lcNet).noquote() << "gateway: refused a connection:" << socket->errorString();
        ::close(descriptor);
        delete socket;
        return;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Connection &connection = m_connections.emplace(socket, Connection()).first->second;
    connection.peer = socket->peerAddress().toString();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { receive(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { connectionEnded(socket); });
    if (m_limits.idleTimeout.count() > 0) {
        connection.idle = new QTimer(socket);
        connection.idle->setSingleShot(true);
        connection.idle->setInterval(m_limits.idleTimeout);
        connect(connection.idle, &QTimer::timeout, this,
                [this, socket] { closeConnection(socket, "idle"); });
        connection.idle->start();
    }
    QByteArray greeting;
    {
        QMutexLocker lock(&m_mutex);
        greeting = m_faults.greeting;
    }
    qCInfo(lcNet).noquote() << "gateway: connection from" << connection.peer << "taken,"
                            << m_connections.size() << "served";
    socket->write(greeting);
}

void GatewayServer::receive(QTcpSocket *socket)
{
    const QByteArray data = socket->readAll();
    qCDebug(lcNetFrames).noquote() << "gateway <-" << data.toHex(' ');
    if (const auto found = m_connections.find(socket);
        found != m_connections.end() && found->second.idle && !data.isEmpty())
        found->second.idle->start();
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
        // A client that sends and never reads would have its answers pile up here.
        if (socket->bytesToWrite() > m_limits.maxUnsentBytes) {
            closeConnection(socket, "leaves its answers unread");
            return;
        }
    }
}

void GatewayServer::answer(QTcpSocket *socket, const NetFrames::Frame &request)
{
    GatewayFaults faults;
    {
        QMutexLocker lock(&m_mutex);
        if (m_recordRequests)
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

void GatewayServer::closeConnection(QTcpSocket *socket, const char *reason)
{
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    qCInfo(lcNet).noquote() << "gateway: closing the connection from" << found->second.peer
                            << "(" + QLatin1String(reason) + ")";
    socket->abort();
    connectionEnded(socket);
}

void GatewayServer::connectionEnded(QTcpSocket *socket)
{
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    const QString peer = found->second.peer;
    m_connections.erase(found);
    qCInfo(lcNet).noquote() << "gateway: connection from" << peer << "ended,"
                            << m_connections.size() << "served";
    m_bus.release(socket);
    socket->deleteLater();
    {
        QMutexLocker lock(&m_mutex);
        ++m_closedConnections;
    }
    Q_EMIT connectionClosed();
}
