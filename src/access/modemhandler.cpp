/*
 * Carries out the Hayes dialogue of TModemHandler. Each step logs, pauses, sends an AT command and
 * waits in DelayUntil for answer lines that ReceivedData builds from incoming characters.
 * DelayUntil clears the previous answer before it waits, so each step sees only lines that
 * complete during its own wait. The transport hooks Send, Info, Idle and TimeS do nothing here.
 * Cancellation is sticky: once testCancel sees it, every later wait ends at once.
 */
#include "access/modemhandler.h"

#include <QStringList>

namespace {
constexpr double PauseSeconds = 0.5;
constexpr char CarriageReturn = '\r';
} // namespace

void TModemHandler::Send(const QByteArray &, qint32) {}

void TModemHandler::Info(int, const QString &, bool) {}

bool TModemHandler::Idle()
{
    return true;
}

double TModemHandler::TimeS()
{
    return 0;
}

// Once set, the flag stays set and CancelRequested is no longer asked.
bool TModemHandler::testCancel()
{
    if (!m_cancelled && CancelRequested())
        m_cancelled = true;
    return m_cancelled;
}

// Ends on cancellation, after seconds have passed, or when Idle returns false.
void TModemHandler::Delay(double seconds)
{
    const double start = TimeS();
    // The window stays alive and can be cancelled during a pause too.
    while (!testCancel() && TimeS() - start <= seconds) {
        if (!Idle())
            break;
    }
}

int TModemHandler::DelayUntil(const QString &patterns, double seconds)
{
    // Clearing both buffers means that only lines completed during this wait can match.
    m_answer.clear();
    m_receiving.clear();
    // The source text "OK\\ERROR" is OK\ERROR, which splits into "OK" and "ERROR". A line "ERROR"
    // then returns 2.
    const QStringList parts = patterns.split(QLatin1Char('\\'));
    const double start = TimeS();
    while (!m_cancelled) {
        const bool going = Idle();
        const QString line = QString::fromLatin1(m_answer);
        // Patterns are tried in order and the first match wins. Matching is by substring, so a
        // line "CONNECT 9600" matches "CONNECT". The match runs before the time test, so a line
        // that arrived in the last Idle still counts.
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const bool matches =
                parts[i] == QLatin1String("*") ? !line.isEmpty() : line.contains(parts[i]);
            if (matches)
                return int(i + 1);
        }
        if (testCancel() || !going || TimeS() - start > seconds)
            break;
    }
    return 0;
}

void TModemHandler::ReceivedData(char ch)
{
    // An empty line, as from CR LF CR, leaves the previous answer in place.
    if (ch == CarriageReturn) {
        if (!m_receiving.isEmpty())
            m_answer = m_receiving;
        m_receiving.clear();
    } else if (ch != '\n' && m_receiving.size() < MaxLineLength) {
        m_receiving.append(ch);
    }
}

void TModemHandler::pause()
{
    Delay(PauseSeconds);
}

void TModemHandler::logResult(bool success)
{
    Info(0, success ? QStringLiteral("OK") : QStringLiteral("Failed"), false);
}

// When no OK comes back, the modem may be in data mode. It then counts as found only if
// CommandMode and HangUp both succeed. The product code result does not change the outcome.
bool TModemHandler::Found()
{
    Info(0, QStringLiteral("Trying to contact modem_"), true);
    pause();
    Send("AT\r");
    const bool answered = DelayUntil(QStringLiteral("OK"), 2) == 1;
    pause();
    if (answered) {
        ProductCode();
        return true;
    }
    Info(0, QStringLiteral("No modem response, trying to switch to command mode"), true);
    return CommandMode() && HangUp();
}

bool TModemHandler::ProductCode()
{
    Info(0, QStringLiteral("Requesting modem type code"), true);
    pause();
    Send("ATI0\r");
    bool answered = DelayUntil(QStringLiteral("*"), 2) == 1;
    // A modem with echo on repeats the command first.
    if (answered && m_answer == "ATI0")
        answered = DelayUntil(QStringLiteral("*"), 2) == 1;
    if (answered)
        Info(0, QString::fromLatin1(m_answer.left(MaxProductCodeLength)), false);
    pause();
    logResult(answered);
    return answered;
}

bool TModemHandler::Reset()
{
    Info(0, QStringLiteral("Resetting modem"), true);
    pause();
    Send("AT&F\r");
    const bool ok = DelayUntil(QStringLiteral("OK"), 3) == 1;
    pause();
    logResult(ok);
    return ok;
}

bool TModemHandler::Command(const QByteArray &text)
{
    Info(0, QString::fromLatin1(text), true);
    pause();
    Send(text);
    Send(QByteArray(1, CarriageReturn), 1);
    // ERROR ends the wait early but counts as failure; only OK (1) succeeds.
    const bool ok = DelayUntil(QStringLiteral("OK\\ERROR"), 5) == 1;
    pause();
    logResult(ok);
    return ok;
}

bool TModemHandler::CommandMode()
{
    Info(0, QStringLiteral("Switching to modem command mode"), true);
    Send(QByteArray(1, CarriageReturn), 1);
    pause();
    Send("AT\r");
    // NO CARRIER or ERROR ends this wait but does not count as success. The escape below is tried
    // next.
    bool ok = DelayUntil(QStringLiteral("OK\\ERROR\\NO CARRIER"), 2) == 1;
    pause();
    if (!ok) {
        // The escape needs a quiet line before and after it.
        Delay(3);
        Send("+++");
        // Here OK and NO CARRIER both count as success.
        ok = DelayUntil(QStringLiteral("OK\\NO CARRIER"), 10) != 0;
        pause();
    }
    if (!ok) {
        // A last plain AT, for a modem the escape switched over without an answer.
        Send("AT\r");
        ok = DelayUntil(QStringLiteral("OK\\ERROR"), 2) == 1;
        pause();
    }
    logResult(ok);
    return ok;
}

int TModemHandler::Call(const QByteArray &dialText)
{
    Info(0, QString::fromLatin1(dialText), true);
    pause();
    Send(dialText);
    Send(QByteArray(1, CarriageReturn), 1);
    // Waits up to 60 seconds. The 1.5-second delay after it lets the line settle before the result
    // is logged.
    const int result = DelayUntil(QStringLiteral("CONNECT\\BUSY\\NO CARRIER"), 60);
    Delay(1.5);
    if (result == 1)
        Info(0, QString::fromLatin1(m_answer), false);
    else if (!m_answer.isEmpty() && m_answer != dialText)
        Info(0, QString::fromLatin1(m_answer), false);
    else
        logResult(false);
    return result;
}

bool TModemHandler::HangUp()
{
    Info(0, QStringLiteral("Hanging up modem"), true);
    // One second of quiet before ATH.
    Delay(1);
    Send("ATH\r");
    const bool ok = DelayUntil(QStringLiteral("OK"), 5) == 1;
    pause();
    logResult(ok);
    return ok;
}
