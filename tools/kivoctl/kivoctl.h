#pragma once

#include "access/busdefaults.h"
#include "core/exception.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QTextStream;
class TKivoSystemType;

// kivoctl, the command-line bus tool: argument parsing and command execution, kept apart from
// main() so that both can be tested without starting the program.

enum KivoctlExit
{
    KivoctlDone = 0,
    KivoctlBusError = 1,
    KivoctlUsage = 2
};

// A command line that kivoctl cannot carry out; the message says what is wrong.
class KivoctlUsageError : public Exception
{
public:
    using Exception::Exception;
};

struct KivoctlOptions
{
    // Simulated bus image (--bus); empty: $KIVO_SIM, else bus.json in the current directory.
    QString busImage;
    // Driver library (--driver); empty: $KIVO_DRIVER, else the simulated bus.
    QString driverLibrary;
    QString port = QStringLiteral("COM2");
    quint16 baud = BusDefaults::BitRate;
    // Parity code of the character format: 0 none, 1 odd, 2 even.
    qint32 parity = 2;
    std::optional<qint32> timeOut;
    std::optional<quint16> repeats;
    // Network gateway (--net HOST[:PORT]); empty: the bus is reached through the driver.
    QString netHost;
    quint16 netPort = BusDefaults::GatewayPort;
    // Network waiting time in milliseconds (--net-timeout).
    qint32 netTimeOut = BusDefaults::NetTimeOutMs;
    // Where to write the simulated bus's image after the command (--write-image); empty: not.
    QString writeImage;
};

// The open port a command works on. Results go to out; why a request failed goes to err.
struct KivoctlSession
{
    TKivoSystemType &bus;
    qint32 handle;
    QTextStream &out;
    QTextStream &err;
    // Long transfers show their progress on err (when it is a terminal).
    bool showProgress = false;
};

// A sub-command bound to its checked arguments; returns the exit status.
using KivoctlAction = std::function<int(KivoctlSession &)>;

struct KivoctlRequest
{
    KivoctlOptions options;
    KivoctlAction action;
    bool helpRequested = false;
};

// Parses the arguments that follow the program name. Throws KivoctlUsageError.
KivoctlRequest parseKivoctlArguments(const QStringList &arguments);
QString kivoctlUsage();

// Opens the port of request.options on bus, runs the action and closes the port again. Opening
// failures and the commands' failures are reported on err, progress too when showProgress.
int runKivoctl(const KivoctlRequest &request, TKivoSystemType &bus, QTextStream &out,
               QTextStream &err, bool showProgress = false);
