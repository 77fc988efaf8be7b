#pragma once

#include "access/busdriver.h"

#include <QLibrary>
#include <QString>
#include <memory>

// A bus driver from a shared library with the C interface of kivodriver.h, its functions
// resolved by name.
//
// A library that cannot be loaded, or that lacks one of the functions, is reported through the
// message service once, at construction. The driver then stays without a bus: no port opens
// (OpenErrorNoLibrary), every transfer reports ErrorNoLibrary and version() is 0, so that the
// start-up version check asks whether to go on. It never falls back to the simulated bus: an
// operator must not mistake simulated values for the plant's.
class LibraryDriver : public BusDriver
{
public:
    static constexpr qint32 OpenErrorNoLibrary = -100;
    static constexpr quint16 ErrorNoLibrary = 1;

    explicit LibraryDriver(const QString &libraryPath);
    ~LibraryDriver() override;

    bool isLoaded() const { return m_calls != nullptr; }
    // Why the library is not in use; empty when it is.
    QString errorString() const { return m_errorString; }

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
    struct Calls;

    QLibrary m_library;
    std::unique_ptr<Calls> m_calls;
    QString m_errorString;
};
