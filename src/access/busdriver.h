#pragma once

#include "access/buscause.h"

#include <QByteArray>
#include <QtGlobal>

// The call table of the bus driver: everything the bus system asks of the thing that
// actually reaches the modules. The simulated bus, a driver loaded from a shared library and
// the network client each implement it, so the bus system never knows who answers.
//
// Conventions: handles are 32-bit signed (negative = not open); group, station, parameter
// and value are 16-bit; an error word of 0 means the module gave a valid answer. Texts are
// byte strings; receiving calls fill at most the sizes given (257 bytes for text exchanges,
// 256 for an enquiry answer).
class BusDriver
{
public:
    virtual ~BusDriver() = default;

    static constexpr int TextBufferSize = 257;
    static constexpr int EnquiryBufferSize = 256;

    // Opens the bus on portName ("COM1".."COM9") at baud; 0..999 on success, negative failure
    // code otherwise. (The network client answers with its network handle, above 1000.)
    virtual qint32 openPort(const QByteArray &portName, qint32 baud) = 0;
    virtual void closePort(qint32 handle) = 0;
    virtual void setTimeOut(qint32 handle, qint32 milliseconds) = 0;
    virtual qint32 getTimeOut(qint32 handle) = 0;

    // Sends sendText (its bytes as given) and receives the module's answer into received
    // (at most TextBufferSize bytes). option is the "numbered" flag.
    virtual void textExchange(qint32 handle, quint16 group, quint16 station,
                              const QByteArray &sendText, QByteArray &received, bool option,
                              quint16 &error, quint16 &status2) = 0;

    virtual void ramRead(qint32 handle, quint16 group, quint16 station, quint16 param,
                         quint16 &value, quint16 &error) = 0;
    virtual void eepromRead(qint32 handle, quint16 group, quint16 station, quint16 param,
                            quint16 &value, quint16 &error) = 0;
    virtual void ramWrite(qint32 handle, quint16 group, quint16 station, quint16 param,
                          quint16 value, quint16 &error) = 0;
    virtual void memoryWrite(qint32 handle, quint16 group, quint16 station, quint16 param,
                             quint16 value, quint16 &error) = 0;

    // The two stored texts of a parameter.
    virtual void memTextExchange(qint32 handle, quint16 group, quint16 station, quint16 param,
                                 QByteArray &text1, QByteArray &text2, quint16 &error) = 0;
    // The module's identification answer (at most EnquiryBufferSize - 1 characters).
    virtual void enquiry(qint32 handle, quint16 group, quint16 station, QByteArray &answer,
                         quint16 &error) = 0;

    // The driver's interface version; 3000 for this interface.
    virtual qint32 version() = 0;
    // Reports a failed opening (code = the negative open result) to the operator.
    virtual qint32 showOpenError(qint32 code, qint32 flag) = 0;
    virtual void setRepeats(qint32 handle, qint32 repeats) = 0;

    // Raw character operations on the port, used by the modem dialogue.
    virtual qint32 sendChar(qint32 handle, qint32 ch) = 0;
    virtual qint32 sendString(qint32 handle, const QByteArray &data) = 0;
    virtual qint32 charReceived(qint32 handle) = 0;
    virtual qint32 getChar(qint32 handle, qint32 &status) = 0;

    // Serial character format: parity 0 none, 1 odd, 2 even.
    virtual void setCommFormat(qint32 handle, qint32 baud, qint32 bits, qint32 parity,
                               qint32 stopCode, qint32 flowCode) = 0;
    // Restores the bus's own character format.
    virtual void setBusCommFormat(qint32 handle) = 0;

    // The bus system begins a poll step on a port of this driver. A driver that gave up a
    // failed connection may try it again from here on.
    virtual void beginPollStep() {}

    // Why the last transfer gave no valid answer, as far as the driver can tell; None when it
    // cannot (the bus system then takes a failure as a silent module).
    virtual BusCause lastCause() const { return BusCause::None; }
};
