/*
 * FakeBus stands in for a serial bus driver entirely in memory: open ports are kept by handle, and
 * RAM and EEPROM words are kept by a packed address, with one mutex guarding every public method
 * so the gateway's thread and the test's thread can both use it. Each bus call first checks that
 * the port is open and the station is not the silent one, and reports error 1 otherwise.
 * InProcessGateway builds a GatewayServer, moves it to a worker thread, and waits there for it to
 * listen, so port() is valid once construction returns. Its destructor deletes the server on that
 * thread before stopping it.
 */
#include "netfixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>

namespace {
// Event loops in other threads need an application object; the test runner has none.
void ensureApplication()
{
    // Qt allows one application object per process, so an existing one is reused.
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv for its whole life, so they are static
    // like the application itself, which is created once on the first call.
    static int argc = 1;
    static char name[] = "test_net";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}
} // namespace

quint64 FakeBus::key(quint16 group, quint16 station, quint16 param)
{
    // Group goes to bits 32-47, station to 16-31 and param to 0-15, so different addresses never
    // share a key; group 2, station 5, param 10 gives 0x00000002'0005'000A.
    return (quint64(group) << 32) | (quint64(station) << 16) | param;
}

bool FakeBus::reachable(qint32 handle, quint16 station) const
{
    // Does not lock: it is only called with m_mutex already held, and QMutex is not recursive.
    // Unknown or closed handles count as unreachable.
    return m_ports.contains(handle) && station != SilentStation;
}

void FakeBus::setRam(quint16 group, quint16 station, quint16 param, quint16 value)
{
    QMutexLocker lock(&m_mutex);
    m_ram[key(group, station, param)] = value;
}

quint16 FakeBus::ram(quint16 group, quint16 station, quint16 param) const
{
    QMutexLocker lock(&m_mutex);
    // An address never written reads as 0.
    return m_ram.value(key(group, station, param));
}

quint16 FakeBus::eeprom(quint16 group, quint16 station, quint16 param) const
{
    QMutexLocker lock(&m_mutex);
    return m_eeprom.value(key(group, station, param));
}

int FakeBus::openPorts() const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_ports.size());
}

int FakeBus::repeats(const QByteArray &portName) const
{
    QMutexLocker lock(&m_mutex);
    for (const Port &port : m_ports) {
        if (port.name == portName)
            return port.repeats;
    }
    // -1 when no open port has this name; closing a port removes its name.
    return -1;
}

qint32 FakeBus::openPort(const QByteArray &portName, qint32)
{
    QMutexLocker lock(&m_mutex);
    // -2 for a name not starting with "COM" and -3 for a name already open; the baud rate is
    // ignored.
    if (!portName.startsWith("COM"))
        return -2;
    for (const Port &port : m_ports) {
        if (port.name == portName)
            return -3;
    }
    // Handles start at 0 and only grow, so a closed handle is never handed out again.
    const qint32 handle = m_nextHandle++;
    m_ports.insert(handle, Port{portName});
    return handle;
}

void FakeBus::closePort(qint32 handle)
{
    QMutexLocker lock(&m_mutex);
    m_ports.remove(handle);
}

void FakeBus::setTimeOut(qint32 handle, qint32 milliseconds)
{
    QMutexLocker lock(&m_mutex);
    // Checked first because operator[] would add an entry for an unknown handle.
    if (m_ports.contains(handle))
        m_ports[handle].timeOut = milliseconds;
}

qint32 FakeBus::getTimeOut(qint32 handle)
{
    QMutexLocker lock(&m_mutex);
    // An unknown handle yields the default Port, so 110.
    return m_ports.value(handle).timeOut;
}

void FakeBus::setRepeats(qint32 handle, qint32 repeats)
{
    QMutexLocker lock(&m_mutex);
    if (m_ports.contains(handle))
        m_ports[handle].repeats = repeats;
}

void FakeBus::textExchange(qint32 handle, quint16, quint16 station, const QByteArray &sendText,
                           QByteArray &received, bool option, quint16 &error, quint16 &status2)
{
    QMutexLocker lock(&m_mutex);
    error = reachable(handle, station) ? 0 : 1;
    status2 = option ? 1 : 0;
    // The sent text is framed by 0x01 0x02 before and 0x01 after: "AB" comes back as 01 02 41 42
    // 01. Group is ignored.
    received = error ? QByteArray() : QByteArray("\x01\x02") + sendText + '\x01';
}

void FakeBus::ramRead(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 &value,
                      quint16 &error)
{
    QMutexLocker lock(&m_mutex);
    error = reachable(handle, station) ? 0 : 1;
    value = error ? 0 : m_ram.value(key(group, station, param));
}

void FakeBus::eepromRead(qint32 handle, quint16 group, quint16 station, quint16 param,
                         quint16 &value, quint16 &error)
{
    QMutexLocker lock(&m_mutex);
    error = reachable(handle, station) ? 0 : 1;
    value = error ? 0 : m_eeprom.value(key(group, station, param));
}

void FakeBus::ramWrite(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 value,
                       quint16 &error)
{
    QMutexLocker lock(&m_mutex);
    error = reachable(handle, station) ? 0 : 1;
    if (!error)
        m_ram[key(group, station, param)] = value;
}

void FakeBus::memoryWrite(qint32 handle, quint16 group, quint16 station, quint16 param,
                          quint16 value, quint16 &error)
{
    QMutexLocker lock(&m_mutex);
    error = reachable(handle, station) ? 0 : 1;
    // EEPROM writes go to m_eeprom only, so ram() does not see them.
    if (!error)
        m_eeprom[key(group, station, param)] = value;
}

void FakeBus::memTextExchange(qint32 handle, quint16, quint16 station, quint16 param,
                              QByteArray &text1, QByteArray &text2, quint16 &error)
{
    QMutexLocker lock(&m_mutex);
    error = reachable(handle, station) ? 0 : 1;
    // For param 300 this gives "Text300".
    text1 = error ? QByteArray() : "Text" + QByteArray::number(param);
    text2 = error ? QByteArray() : QByteArray("Unit\x01");
}

void FakeBus::enquiry(qint32 handle, quint16 group, quint16 station, QByteArray &answer,
                      quint16 &error)
{
    QMutexLocker lock(&m_mutex);
    error = reachable(handle, station) ? 0 : 1;
    // Group 2, station 5 answers "Module 2.5".
    answer = error ? QByteArray()
                   : "Module " + QByteArray::number(group) + '.' + QByteArray::number(station);
}

InProcessGateway::InProcessGateway(BusDriver &bus, GatewayFaults faults,
                                   const GatewayLimits &limits)
{
    ensureApplication();
    m_server = new GatewayServer(bus, std::move(faults));
    m_server->setLimits(limits);
    m_server->setRecordRequests(true);
    // Moved before the thread starts, so listening and all socket work happen in the worker
    // thread.
    m_server->moveToThread(&m_thread);
    m_thread.start();
    // The blocking call waits for the lambda to run in the worker thread; port 0 lets the system
    // choose a free port, which is read back into m_port.
    QMetaObject::invokeMethod(
        m_server,
        [this] {
            m_server->listen(QHostAddress(QHostAddress::LocalHost), 0);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

InProcessGateway::~InProcessGateway()
{
    // The server is deleted in its own thread, and the blocking call makes sure that is done
    // before the event loop is told to quit.
    QMetaObject::invokeMethod(
        m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool InProcessGateway::waitForClosedConnections(int count)
{
    QElapsedTimer timer;
    timer.start();
    // Polls every millisecond for at most 5000 ms.
    while (m_server->closedConnections() < count && timer.elapsed() < 5000)
        QThread::msleep(1);
    // Checked again so a close during the last pause still counts.
    return m_server->closedConnections() >= count;
}

QList<NetFrames::Frame> InProcessGateway::requests(NetFrames::Command command) const
{
    // A copy of everything recorded, kept in arrival order; frames of other commands are dropped.
    QList<NetFrames::Frame> result = m_server->requests();
    result.removeIf(
        [command](const NetFrames::Frame &frame) { return frame.command() != command; });
    return result;
}
