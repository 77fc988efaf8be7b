/*
 * Wraps a QSerialPort for polled use without an event loop. open sets the fixed framing, then the
 * bit rate and parity through setFormat. send writes and waits a bounded time for the bytes to
 * leave. available pulls whatever the device holds into m_received, and take hands those
 * characters out one at a time.
 */
#include "access/serialline.h"

#include "core/logging.h"

#include <QSerialPort>

namespace {
// Long enough for a command line at 300 bit/s.
constexpr int WriteWaitMs = 2000;

// Maps the parity code of setFormat: 1 is odd, 2 is even, and 0 or any other value gives no
// parity.
QSerialPort::Parity parityOf(qint32 code)
{
    switch (code) {
    case 1:
        return QSerialPort::OddParity;
    case 2:
        return QSerialPort::EvenParity;
    default:
        return QSerialPort::NoParity;
    }
}
} // namespace

SerialLine::SerialLine()
    : m_port(std::make_unique<QSerialPort>())
{}

SerialLine::~SerialLine() = default;

bool SerialLine::open(const QString &device, qint32 baud)
{
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        qCWarning(lcBus) << "serial device" << device
                         << "could not be opened:" << m_port->errorString();
        return false;
    }
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    // Parity code 2 is even parity. setFormat returns early on a closed port, so it can only run
    // after open has succeeded.
    setFormat(baud, 2);
    qCDebug(lcBus) << "serial device" << device << "open at" << baud << "bit/s";
    return true;
}

bool SerialLine::isOpen() const
{
    return m_port->isOpen();
}

QString SerialLine::errorString() const
{
    return m_port->errorString();
}

void SerialLine::setFormat(qint32 baud, qint32 parity)
{
    if (!m_port->isOpen())
        return;
    // A zero or negative baud keeps the current rate but still applies the parity.
    if (baud > 0)
        m_port->setBaudRate(baud);
    m_port->setParity(parityOf(parity));
}

qint32 SerialLine::send(const QByteArray &data)
{
    if (!m_port->isOpen())
        return -1;
    const qint64 written = m_port->write(data);
    if (written < 0)
        return -1;
    // The result of the wait is ignored, so a slow device still returns the count that write
    // accepted.
    m_port->waitForBytesWritten(WriteWaitMs);
    return qint32(written);
}

qint32 SerialLine::available()
{
    if (!m_port->isOpen())
        return 0;
    // Without an event loop the port is read only when asked to wait; a zero wait polls it.
    if (m_port->bytesAvailable() == 0)
        m_port->waitForReadyRead(0);
    // Appending keeps characters not yet taken, so the return counts every buffered character, not
    // only the new ones.
    m_received.append(m_port->readAll());
    return qint32(m_received.size());
}

bool SerialLine::take(char &ch)
{
    // The device is polled only when the buffer is empty, so a buffered character is returned
    // without touching the port.
    if (m_received.isEmpty() && available() == 0)
        return false;
    ch = m_received.front();
    m_received.remove(0, 1);
    return true;
}
