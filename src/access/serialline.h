#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSerialPort;

// A real serial device carrying the raw characters of a port, for a real modem's dialogue.
// Works without an event loop: reads poll the device.
class SerialLine
{
public:
    SerialLine();
    ~SerialLine();
    SerialLine(const SerialLine &) = delete;
    SerialLine &operator=(const SerialLine &) = delete;

    // Opens device (e.g. "/dev/ttyUSB0") at baud, 8 data bits, even parity, one stop bit.
    // False with errorString() on failure.
    bool open(const QString &device, qint32 baud);
    bool isOpen() const;
    QString errorString() const;

    // Parity 0 none, 1 odd, 2 even; always 8 data bits and one stop bit.
    void setFormat(qint32 baud, qint32 parity);
    // Bytes written, or -1.
    qint32 send(const QByteArray &data);
    // Characters waiting to be read.
    qint32 available();
    // The next character; false when none waits.
    bool take(char &ch);

private:
    std::unique_ptr<QSerialPort> m_port;
    QByteArray m_received;
};
