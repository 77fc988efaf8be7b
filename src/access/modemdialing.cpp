/*
 * Runs the modem dial and hang-up sequences through TUserModemHandler, while TKivoSystemType sets
 * the port's comm format and the modem-dialogue flag. It also reports modem failures either to a
 * log file or to the operator. dial and hangUp both set the dialogue flag first and clear it
 * through a scope guard on every return. They then initialise the handler with the port's handle
 * and set the port format before talking to the modem. Cancellation is checked after each handler
 * step, and a cancelled run returns Cancelled without any report.
 */
#include "access/modemdialing.h"

#include "access/kivosystem.h"
#include "access/usermodemhandler.h"
#include "core/clock.h"
#include "core/logging.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/runstate.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// Parity codes of 8e1, 8n1 and 8o1.
constexpr qint32 ParityCodes[] = {2, 0, 1};
// Code 0 is also the 8n1 entry of ParityCodes.
constexpr qint32 NoParity = 0;

// The local date in the short and the time in the long format, as the platform writes them.
QString localDateTimeText(const QDateTime &when)
{
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The long time format of some locales carries the time zone, which a log line does not.
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), timeFormat);
}

} // namespace

ModemDialing::ModemDialing(TKivoSystemType &system, TUserModemHandler &handler,
                           const ModemDialSettings &settings)
    : m_system(system)
    , m_handler(handler)
    , m_settings(settings)
{}

qint32 ModemDialing::busBaud(const ModemDialSettings &settings)
{
    // Out-of-range indices are clamped rather than rejected. A negative baudRate gives the first
    // bit rate, and one past the table gives the last.
    const int highest = int(BusDefaults::BitRates.size()) - 1;
    return BusDefaults::BitRates[std::size_t(std::clamp(settings.baudRate, 0, highest))];
}

qint32 ModemDialing::busParity(const ModemDialSettings &settings)
{
    // The index is clamped to 0..2. A commFormat of 5 gives index 2, which is parity code 1 (8o1).
    return ParityCodes[std::clamp(settings.commFormat, 0, 2)];
}

void ModemDialing::setBusFormat()
{
    // The port always runs with 8 data bits. Only the bit rate and parity follow the settings.
    m_system.CommFormatDirekt(m_settings.handle, busBaud(m_settings), 8, busParity(m_settings), 0,
                              0);
}

void ModemDialing::setFallbackFormat()
{
    m_system.CommFormatDirekt(m_settings.handle, FallbackBaud, 8, NoParity, 0, 0);
}

DialResult ModemDialing::dial()
{
    // The flag goes up before Init and stays up until the guard drops it, on every return below.
    m_system.SetModemDialogue(m_settings.handle, true);
    const auto released =
        qScopeGuard([this] { m_system.SetModemDialogue(m_settings.handle, false); });
    m_handler.Init(m_settings.handle);
    const auto cancelled = [this] { return m_handler.cancelled(); };

    // Attempt 0 looks for the modem at the bus format, attempt 1 at 9600 without parity. After the
    // loop, attempt tells which one found it.
    int attempt = 0;
    for (;;) {
        if (attempt == 0)
            setBusFormat();
        else
            setFallbackFormat();
        // Cancellation is tested both before and after Found, because Found can wait several
        // seconds.
        if (cancelled())
            return DialResult::Cancelled;
        const bool found = m_handler.Found();
        if (cancelled())
            return DialResult::Cancelled;
        if (found)
            break;
        if (attempt == 1) {
            m_handler.Info(0, failureMessage(DialResult::ModemNotFound), false);
            return DialResult::ModemNotFound;
        }
        attempt = 1;
    }

    // Dialling goes on whatever Reset and Command return; only cancellation stops it here.
    m_handler.Reset();
    m_handler.Command(m_settings.initString);
    if (cancelled())
        return DialResult::Cancelled;

    if (attempt == 1) {
        // Initialised at 9600 bit/s; the modem must now answer at the bus's rate.
        setBusFormat();
        const bool found = m_handler.Found();
        if (cancelled())
            return DialResult::Cancelled;
        if (!found) {
            m_handler.Info(0, failureMessage(DialResult::ModemNotFoundAtBusRate), false);
            return DialResult::ModemNotFoundAtBusRate;
        }
    }

    // Only 1 (CONNECT) connects. BUSY, NO CARRIER and a timeout all go through the hang-up below.
    const int answer = m_handler.Call(m_settings.dialString);
    if (cancelled())
        return DialResult::Cancelled;
    if (answer == 1)
        return DialResult::Connected;
    m_handler.CommandMode();
    m_handler.HangUp();
    if (cancelled())
        return DialResult::Cancelled;
    m_handler.Info(0, failureMessage(DialResult::ConnectFailed), false);
    return DialResult::ConnectFailed;
}

bool ModemDialing::hangUp()
{
    // Hanging up uses the bus format alone, with no 9600 fallback. The result is false when HangUp
    // confirmed and true when the line may still be up.
    m_system.SetModemDialogue(m_settings.handle, true);
    const auto released =
        qScopeGuard([this] { m_system.SetModemDialogue(m_settings.handle, false); });
    m_handler.Init(m_settings.handle);
    setBusFormat();
    m_handler.CommandMode();
    if (m_handler.HangUp()) {
        m_handler.Info(0, QStringLiteral("Modem off hook"), false);
        return false;
    }
    m_handler.Info(0, hangUpFailedMessage(), false);
    return true;
}

QString ModemDialing::failureMessage(DialResult result)
{
    switch (result) {
    case DialResult::ModemNotFound:
        return QStringLiteral("Can not find the modem");
    case DialResult::ModemNotFoundAtBusRate:
        return QStringLiteral("Can not find the modem on KIVO Baudrate");
    case DialResult::ConnectFailed:
        return QStringLiteral("Connect failed");
    case DialResult::Connected:
    case DialResult::Cancelled:
        break;
    }
    return {};
}

QString ModemDialing::hangUpFailedMessage()
{
    return QStringLiteral("***FAILED TO HANG UP MODEM***");
}

void reportModemFailure(const QString &message, bool toLogFile)
{
    if (!toLogFile) {
        showMessage(MsgKind::Information, message, MsgButtons::Cancel);
        return;
    }
    // When no page directory is set, the log goes to the working directory.
    const QString directory =
        runState().pageDir.isEmpty() ? QDir::currentPath() : runState().pageDir;
    const QString path = Paths::join(directory, QLatin1String(ModemLogName));
    QFile log(path);
    const QString line = localDateTimeText(Clock::instance().now()) + QLatin1Char(';') +
                         runState().pagePath + QLatin1Char(';') + message + QLatin1String("\r\n");
    // Appending creates the file when it does not exist. The line is written as Latin-1 with CR
    // LF. When writing fails, the message still reaches the lcBus warning.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append) || log.write(line.toLatin1()) < 0)
        qCWarning(lcBus) << "modem log" << path << "could not be written:" << log.errorString()
                         << "-" << message;
}
