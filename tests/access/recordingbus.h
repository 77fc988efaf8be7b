#pragma once

#include "access/busdriver.h"

#include <QMap>
#include <QStringList>
#include <functional>

// A bus driver for the bus system's tests: records every call as a line ("ramRead 1283 0 1
// 10"), answers reads from a parameter map and fails on request. Serves both as the driver
// and as a network client.
class RecordingBus : public BusDriver
{
public:
    ~RecordingBus() override;

    QStringList calls;
    qint32 openResult = 1;
    qint32 versionNumber = 3000;
    QMap<quint16, quint16> values;
    quint16 readError = 0;
    quint16 writeError = 0;
    QByteArray enquiryAnswer = "RECORDED";
    // Runs inside every read, as a modal loop inside a bus operation would.
    std::function<void()> duringRead;
    // Set to true when this object is destroyed.
    bool *destroyed = nullptr;

    // Calls whose line starts with prefix.
    QStringList callsOf(const QString &prefix) const;

    qint32 openPort(const QByteArray &portName, qint32 baud) override;
    void closePort(qint32 handle) override;
    void setTimeOut(qint32 handle, qint32 milliseconds) override;
    qint32 getTimeOut(qint32 handle) override;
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
    void memTextExchange(qint32 handle, quint16 group, quint16 station, quint16 param,
                         QByteArray &text1, QByteArray &text2, quint16 &error) override;
    void enquiry(qint32 handle, quint16 group, quint16 station, QByteArray &answer,
                 quint16 &error) override;
    qint32 version() override;
    qint32 showOpenError(qint32 code, qint32 flag) override;
    void setRepeats(qint32 handle, qint32 repeats) override;
    qint32 sendChar(qint32 handle, qint32 ch) override;
    qint32 sendString(qint32 handle, const QByteArray &data) override;
    qint32 charReceived(qint32 handle) override;
    qint32 getChar(qint32 handle, qint32 &status) override;
    void setCommFormat(qint32 handle, qint32 baud, qint32 bits, qint32 parity, qint32 stopCode,
                       qint32 flowCode) override;
    void setBusCommFormat(qint32 handle) override;

private:
    void record(const char *name, std::initializer_list<qint64> numbers);
    void read(const char *name, qint32 handle, quint16 group, quint16 station, quint16 param,
              quint16 &value, quint16 &error);
};
