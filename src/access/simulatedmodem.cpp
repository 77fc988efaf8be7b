#include "access/simulatedmodem.h"

#include "core/clock.h"

#include <numeric>

namespace {
// A command line longer than this is garbage (a modem's command buffer is small).
constexpr qsizetype MaxCommandLine = 80;
// Answers nobody collects are dropped beyond this, as a modem's output buffer overflows.
constexpr qsizetype MaxPendingAnswer = 4096;

qint64 now()
{
    return Clock::instance().tickCount();
}

// The character before position i of a command, or 0 at its start.
char before(const QByteArray &command, qsizetype i)
{
    return i > 0 ? command.at(i - 1) : '\0';
}
} // namespace

SimulatedModem::SimulatedModem(SimulatedModemSetup setup)
    : m_setup(std::move(setup))
{
    factoryReset();
    m_rate = m_setup.rate;
}

void SimulatedModem::factoryReset()
{
    m_echo = m_setup.echo;
    if (!m_setup.keepsRate)
        m_rate = 0;
}

void SimulatedModem::receive(char ch, qint32 baud)
{
    if (!m_setup.responds)
        return;
    // At another bit rate than its own the modem sees only garbage.
    if (m_rate != 0 && baud != m_rate) {
        m_line.clear();
        m_escapePluses = 0;
        return;
    }

    // The escape sequence is recognised in both modes; the guard times around it are not
    // simulated.
    if (ch == '+') {
        if (++m_escapePluses == 3) {
            m_escapePluses = 0;
            m_line.clear();
            m_online = false;
            answer("OK", m_setup.delay);
        }
        return;
    }
    m_escapePluses = 0;

    // Online, characters go to the remote end and nothing answers them.
    if (m_online)
        return;
    if (ch == '\r') {
        echoCharacter(ch);
        const QByteArray line = m_line.trimmed();
        m_line.clear();
        if (!line.isEmpty())
            commandLine(line, baud);
    } else if (ch != '\n' && m_line.size() < MaxCommandLine) {
        echoCharacter(ch);
        m_line.append(ch);
    }
}

bool SimulatedModem::hasAnswer() const
{
    return !m_pending.isEmpty() && m_pending.front().readyAt <= now();
}

qsizetype SimulatedModem::answerSize() const
{
    const qint64 t = now();
    qsizetype size = 0;
    // Later answers wait behind an earlier one that is not ready yet.
    for (const Pending &pending : m_pending) {
        if (pending.readyAt > t)
            break;
        size += pending.text.size();
    }
    return size;
}

char SimulatedModem::takeAnswer()
{
    Pending &front = m_pending.front();
    const char ch = front.text.front();
    front.text.remove(0, 1);
    if (front.text.isEmpty())
        m_pending.removeFirst();
    return ch;
}

void SimulatedModem::echoCharacter(char ch)
{
    if (m_echo)
        queue(QByteArray(1, ch), 0);
}

void SimulatedModem::applyEcho(const QByteArray &command)
{
    // E0 / E1 as a command of its own, not as part of an extended one (&E, \E, %E).
    for (qsizetype i = command.indexOf('E', 2); i >= 0 && i + 1 < command.size();
         i = command.indexOf('E', i + 1)) {
        const char prefix = before(command, i);
        if (prefix == '&' || prefix == '\\' || prefix == '%')
            continue;
        if (command.at(i + 1) == '0')
            m_echo = false;
        else if (command.at(i + 1) == '1')
            m_echo = true;
    }
}

void SimulatedModem::commandLine(const QByteArray &line, qint32 baud)
{
    const QByteArray command = line.toUpper();
    // A modem listens only for lines that begin with the attention code.
    if (!command.startsWith("AT"))
        return;
    // A long session would otherwise grow the record without end.
    constexpr qsizetype MaxHeardLines = 1000;
    if (m_heard.size() < MaxHeardLines)
        m_heard.append({line, baud});
    if (command.startsWith("ATD") || (command.startsWith("ATO") && m_connected)) {
        if (command.startsWith("ATO") || m_setup.dial == SimulatedModemSetup::DialAnswer::Connect) {
            m_connected = true;
            m_online = true;
            answer("CONNECT " + QByteArray::number(baud), m_setup.dialDelay);
        } else if (m_setup.dial == SimulatedModemSetup::DialAnswer::Busy) {
            answer("BUSY", m_setup.dialDelay);
        } else if (m_setup.dial == SimulatedModemSetup::DialAnswer::NoCarrier) {
            answer("NO CARRIER", m_setup.dialDelay);
        }
        return;
    }
    if (command.startsWith("ATH")) {
        m_connected = false;
        m_online = false;
    }
    if (command.contains("&F") || command.startsWith("ATZ"))
        factoryReset();
    applyEcho(command);
    if (command.startsWith("ATI0") || command == "ATI") {
        answer(m_setup.identity, m_setup.delay);
        answer("OK", 0);
        return;
    }
    answer("OK", m_setup.delay);
}

void SimulatedModem::answer(const QByteArray &text, qint32 delay)
{
    queue("\r\n" + text + "\r\n", delay);
}

void SimulatedModem::queue(const QByteArray &bytes, qint32 delay)
{
    const qsizetype pendingSize =
        std::accumulate(m_pending.cbegin(), m_pending.cend(), qsizetype(0),
                        [](qsizetype sum, const Pending &p) { return sum + p.text.size(); });
    if (pendingSize >= MaxPendingAnswer)
        return;
    m_pending.append({bytes, now() + qMax(0, delay)});
}
