/*
 * Accepts TCP connections from the listener, serves each on a GatewayConnection thread of its own,
 * and answers request frames by running them on the bus, adding any faults from GatewayFaults. Two
 * mutexes split the shared state: m_mutex guards the connection counters, fault settings and
 * request record, while m_busMutex lets one bus operation or port release run at a time.
 * Connection threads call reply, connectionEnded and countClosedConnection. Only the server's
 * thread changes the connection list, in acceptConnection and collectEndedConnections, and it
 * joins ended threads outside m_mutex, since ending threads take that lock themselves.
 */
#include "gatewayserver.h"

#include "core/logging.h"
#include "gatewayconnection.h"

#include <QMutexLocker>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace {
// The address of the peer of a connection that is not taken, for the log.
QString peerOf(int descriptor)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    // getpeername fills a sockaddr_storage, which is large enough for IPv4 or IPv6; if it fails,
    // the log line shows "?" and the refusal still goes ahead.
    if (::getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        return QStringLiteral("?");
    return QHostAddress(reinterpret_cast<const sockaddr *>(&peer)).toString();
}

// A checksum byte that differs from the right one and is neither SOH nor STX, so that the
// frame still ends where it should.
char wrongChecksum(char right)
{
    // The result starts one above right and skips at most the two framing values, so it can never
    // wrap back round to right.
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
    // Each descriptor the listener hands over reaches acceptConnection through this connection.
    connect(&m_listener, &GatewayListener::accepted, this, &GatewayServer::acceptConnection);
}

GatewayServer::~GatewayServer()
{
    // Every connection is told to stop before any is joined, so their threads wind down together
    // instead of one after another.
    for (const auto &connection : m_connections)
        connection->stop();
    // Each waits for its thread, which releases the client's ports as it ends.
    std::list<std::unique_ptr<GatewayConnection>> connections;
    {
        QMutexLocker lock(&m_mutex);
        // The list is swapped out under the lock, but its entries are destroyed outside it,
        // because an ending thread takes m_mutex in connectionEnded and would wait forever on a
        // lock held here.
        connections.swap(m_connections);
    }
    connections.clear();
}

bool GatewayServer::listen(const QHostAddress &address, quint16 port)
{
    return m_listener.listen(address, port);
}

void GatewayServer::setRecordRequests(bool record)
{
    QMutexLocker lock(&m_mutex);
    m_recordRequests = record;
    // Turning recording off also drops the frames already kept, so Holdings.recordedRequests goes
    // back to zero.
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

GatewayServer::Holdings GatewayServer::holdings() const
{
    Holdings holdings;
    {
        QMutexLocker lock(&m_mutex);
        holdings.connections = static_cast<int>(m_connections.size());
        holdings.recordedRequests = m_requests.size();
        for (const auto &connection : m_connections)
            holdings.unsentBytes += connection->unsentBytes();
    }
    // The two locks are taken one after the other and are never held together here, so openPorts
    // may come from a slightly later moment than the connection figures.
    QMutexLocker lock(&m_busMutex);
    holdings.openPorts = m_bus.openPortCount();
    return holdings;
}

void GatewayServer::collectEndedConnections()
{
    std::list<std::unique_ptr<GatewayConnection>> ended;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            // The iterator is moved on before splice, because splice takes current out of
            // m_connections.
            const auto current = it++;
            if ((*current)->finished())
                ended.splice(ended.end(), m_connections, current);
        }
    }
    // Joined outside the lock: an ending thread may still be counting itself.
    ended.clear();
}

void GatewayServer::acceptConnection(int descriptor)
{
    // Collecting first keeps connections that have already finished from counting against
    // maxClients.
    collectEndedConnections();
    // After collection the list holds only unfinished connections; with maxClients 64, the 65th
    // concurrent client is logged and its descriptor closed straight away.
    if (std::ssize(m_connections) >= m_limits.maxClients) {
        qCInfo(lcNet).noquote() << "gateway: refused a connection from" << peerOf(descriptor)
                                << "(already serving" << m_limits.maxClients << "clients)";
        ::close(descriptor);
        return;
    }
    // Requests and answers are single small frames; waiting to coalesce them only adds delay.
    const int one = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto connection = std::make_unique<GatewayConnection>(*this, descriptor, peerOf(descriptor));
    GatewayConnection &started = *connection;
    QByteArray greeting;
    int served = 0;
    {
        QMutexLocker lock(&m_mutex);
        // The greeting is copied under the lock because setFaults may replace m_faults from any
        // thread.
        greeting = m_faults.greeting;
        m_connections.push_back(std::move(connection));
        // m_served counts connections taken and not yet ended; connectionEnded decrements it.
        served = ++m_served;
    }
    try {
        // start can throw std::system_error when no thread can be created. The entry is then
        // removed with pop_back, which is always this connection, because only this thread pushes
        // onto the list.
        started.start(greeting, m_limits.idleTimeout, m_limits.maxUnsentBytes);
    } catch (const std::system_error &e) {
        // No thread to be had: the connection is refused like one over the limit.
        qCInfo(lcNet).noquote() << "gateway: refused a connection from" << started.peer() << "("
                                << e.what() << ")";
        QMutexLocker lock(&m_mutex);
        --m_served;
        m_connections.pop_back();
        return;
    }
    qCInfo(lcNet).noquote() << "gateway: connection from" << started.peer() << "taken," << served
                            << "served";
}

GatewayServer::Reply GatewayServer::reply(const NetFrames::Frame &request, const void *owner)
{
    const std::optional<quint8> sequence = request.sequence();
    // The faults that concern this answer, and its number, under one lock.
    bool mute = false;
    int number = 0;
    Reply reply;
    bool badChecksum = false, stale = false;
    {
        // Recording, the mute decision, the answer number and its faults are settled under one
        // lock, so across all connections each numbered fault lands on exactly one answer.
        QMutexLocker lock(&m_mutex);
        if (m_recordRequests)
            m_requests.append(request);
        // A request without a sequence number is treated like mute: it gets an empty Reply and
        // does not advance m_answers.
        mute = m_faults.mute || !sequence;
        if (!mute) {
            // With badChecksum 3 and stale 5, the third answered request gets a corrupted checksum
            // and the fifth has a stale failure answer sent before it.
            number = ++m_answers;
            badChecksum = number == m_faults.badChecksum;
            stale = number == m_faults.stale;
            reply.drop = number == m_faults.dropAfter;
            reply.delayMs = m_faults.delayMs;
        }
    }
    if (mute)
        return {};
    const std::optional<NetFrames::Command> command = request.command();
    QList<QByteArray> fields;
    // A frame with a wrong checksum or a bad count is answered with failure fields and never
    // reaches the bus, but it still takes an answer number.
    if (request.checksumMatches() && !request.badCount) {
        QMutexLocker lock(&m_busMutex);
        fields = m_bus.execute(request, owner);
    } else {
        // Dereferencing sequence is sound here, because a missing sequence already returned
        // through mute.
        qCDebug(lcNet) << "gateway: refused request" << request.field(0) << "sequence" << *sequence;
        fields = NetFrames::failureAnswerFields(command);
    }

    reply.bytes = NetFrames::encodeAnswer(*sequence, fields);
    if (badChecksum)
        reply.bytes.back() = wrongChecksum(reply.bytes.back());
    if (stale) {
        // The quint8 cast wraps, so for sequence 0 the stale answer carries sequence 255.
        reply.bytes.prepend(NetFrames::encodeAnswer(static_cast<quint8>(*sequence - 1),
                                                    NetFrames::failureAnswerFields(command)));
    }
    return reply;
}

void GatewayServer::connectionEnded(const GatewayConnection &connection, const char *reason)
{
    {
        QMutexLocker lock(&m_busMutex);
        // Ports are released under the bus mutex, so no bus operation from another connection
        // interleaves with the release.
        m_bus.release(&connection);
    }
    int served = 0;
    {
        QMutexLocker lock(&m_mutex);
        served = --m_served;
    }
    // A null reason means the connection ended without the server closing it, so only the "ended"
    // line is logged.
    if (reason) {
        qCInfo(lcNet).noquote() << "gateway: closing the connection from" << connection.peer()
                                << "(" + QLatin1String(reason) + ")";
    }
    qCInfo(lcNet).noquote() << "gateway: connection from" << connection.peer() << "ended," << served
                            << "served";
}

void GatewayServer::countClosedConnection()
{
    {
        QMutexLocker lock(&m_mutex);
        ++m_closedConnections;
    }
    // The signal is emitted outside the lock, so slots that call closedConnections or holdings do
    // not deadlock.
    Q_EMIT connectionClosed();
}
