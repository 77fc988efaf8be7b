#pragma once

#include "access/busdefaults.h"

#include <QByteArray>
#include <QString>

class TKivoSystemType;
class TUserModemHandler;

// The settings a modem port is dialled with: those of the port's bus component.
struct ModemDialSettings
{
    qint32 handle = -1;
    // Index into COM1..COM9.
    int commPort = 1;
    // Index into BusDefaults::BitRates.
    int baudRate = BusDefaults::BitRateIndex;
    // Index into 8e1, 8n1, 8o1.
    int commFormat = 0;
    quint16 repeats = 1;
    quint16 timeOut = BusDefaults::TimeOutMs;
    QByteArray initString;
    QByteArray dialString;
};

enum class DialResult
{
    Connected,
    // The operator cancelled; nothing is reported.
    Cancelled,
    ModemNotFound,
    ModemNotFoundAtBusRate,
    ConnectFailed
};

// Dials and hangs up the modem on an open port through a modem dialogue. While it runs, the
// bus system's polling leaves the port alone: the dialogue needs the port's characters to
// itself.
//
// Dialling first looks for the modem at the bus's own bit rate and format, then at 9600 bit/s
// without parity; a modem found only at 9600 is reset and initialised there and must then
// answer at the bus's rate too. The dial string is sent last; anything but CONNECT switches
// the modem back to command mode and hangs it up.
class ModemDialing
{
public:
    static constexpr qint32 FallbackBaud = 9600;

    ModemDialing(TKivoSystemType &system, TUserModemHandler &handler,
                 const ModemDialSettings &settings);

    DialResult dial();
    // Hangs up the line; true when it is still up afterwards (the modem did not confirm).
    bool hangUp();

    // The bus's bit rate and parity code for the settings.
    static qint32 busBaud(const ModemDialSettings &settings);
    static qint32 busParity(const ModemDialSettings &settings);
    // The message of a failed dialling; empty for Connected and Cancelled.
    static QString failureMessage(DialResult result);
    static QString hangUpFailedMessage();

private:
    void setBusFormat();
    void setFallbackFormat();

    TKivoSystemType &m_system;
    TUserModemHandler &m_handler;
    ModemDialSettings m_settings;
};

// A modem failure: appended as a line to "modem.log" in the page's directory when toLogFile
// (the viewer runs unattended), otherwise shown to the operator. The line holds the local date
// and time, the page's path and the message, separated by ";".
void reportModemFailure(const QString &message, bool toLogFile);
// The name of the modem log file.
inline constexpr const char *ModemLogName = "modem.log";
