#pragma once

#include "access/busdriver.h"
#include "gatewayserver.h"

#include <QMap>
#include <QMutex>
#include <QThread>

// A small bus for the gateway in tests: ports "COM..." only, RAM and EEPROM words per address,
// station 63 silent, answers that contain the frame bytes SOH and STX. Safe to use from the
// gateway's thread while a test looks at it.
class FakeBus : public BusDriver
{
public:
    static constexpr quint16 SilentStation = 63;

    void setRam(quint16 group, quint16 station, quint16 param, quint16 value);
    quint16 ram(quint16 group, quint16 station, quint16 param) const;
    quint16 eeprom(quint16 group, quint16 station, quint16 param) const;
    int openPorts() const;
    int repeats(const QByteArray &portName) const;

    qint32 openPort(const QByteArray &portName, qint32 baud) override;
    void closePort(qint32 handle) override;
    void setTimeOut(qint32 handle, qint32 milliseconds) override;
    qint32 getTimeOut(qint32 handle) override;
    // Answers 0x01 0x02, then the text sent, then 0x01; status 1 when option is set.
    void textExchange(qint32 handle, quint16 group, quint16 station, const QByteArray &sendText,
                      QByteArray &received, bool option, quint16 &error, quint16 &status2) override;
    void ramRead(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 &value,
                 quint16 &error) override;
    void eepromRead(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 &value,
                    quint16 &error) override;
    void ramWrite(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 value,
                  quint16 &error) override;
    void memoryWrite(qint32 handle, quint16 group, quint16 station, quint16 param, quint16 value,
                     quint16 &error) override;
    // "Text<param>" and "Unit<SOH>" (the SOH cannot travel).
    void memTextExchange(qint32 handle, quint16 group, quint16 station, quint16 param,
                         QByteArray &text1, QByteArray &text2, quint16 &error) override;
    // "Module <group>.<station>".
    void enquiry(qint32 handle, quint16 group, quint16 station, QByteArray &answer,
                 quint16 &error) override;
    qint32 version() override { return 3000; }
    qint32 showOpenError(qint32, qint32) override { return 0; }
    void setRepeats(qint32 handle, qint32 repeats) override;
    qint32 sendChar(qint32, qint32) override { return 0; }
    qint32 sendString(qint32, const QByteArray &) override { return 0; }
    qint32 charReceived(qint32) override { return 0; }
    qint32 getChar(qint32, qint32 &) override { return 0; }
    void setCommFormat(qint32, qint32, qint32, qint32, qint32, qint32) override {}
    void setBusCommFormat(qint32) override {}

private:
    struct Port
    {
        QByteArray name;
        qint32 timeOut = 110;
        qint32 repeats = 3;
    };
    static quint64 key(quint16 group, quint16 station, quint16 param);
    bool reachable(qint32 handle, quint16 station) const;

    mutable QMutex m_mutex;
    QMap<qint32, Port> m_ports;
    qint32 m_nextHandle = 0;
    QMap<quint64, quint16> m_ram;
    QMap<quint64, quint16> m_eeprom;
};

// A gateway in its own thread with its own event loop, listening on a free loopback port, so
// that a client in the test's thread can block while waiting for it. It records the requests.
class InProcessGateway
{
public:
    explicit InProcessGateway(BusDriver &bus, GatewayFaults faults = {},
                              const GatewayLimits &limits = {});
    ~InProcessGateway();

    quint16 port() const { return m_port; }
    // Only its thread-safe members may be used.
    GatewayServer &server() { return *m_server; }
    // Waits at most a few seconds until count connections have ended.
    bool waitForClosedConnections(int count);
    // Request frames of command received so far.
    QList<NetFrames::Frame> requests(NetFrames::Command command) const;

private:
    QThread m_thread;
    GatewayServer *m_server = nullptr;
    quint16 m_port = 0;
};
