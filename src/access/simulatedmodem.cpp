#include "access/simulatedmodem.h"

namespace {
// A command line longer than this is garbage (a modem's command buffer is small).
constexpr qsizetype MaxCommandLine = 80;
// Answers nobody collects are dropped beyond this, as a modem's output buffer overflows.
constexpr qsizetype MaxPendingAnswer = 4096;
} // namespace

void SimulatedModem::receive(char ch, qint32 baud)
{
    // The escape sequence is recognised in both modes; the guard times around it are not
    // simulated.
    if (ch == '+') {
        if (++m_escapePluses == 3) {
            m_escapePluses = 0;
            m_line.clear();
            m_online = false;
            answer("OK");
        }
        return;
    }
    m_escapePluses = 0;

    // Online, characters go to the remote end and nothing answers them.
    if (m_online)
        return;
    if (ch == '\r') {
        const QByteArray line = m_line.trimmed();
        m_line.clear();
        if (!line.isEmpty())
            commandLine(line, baud);
    } else if (ch != '\n' && m_line.size() < MaxCommandLine) {
        m_line.append(ch);
    }
}

char SimulatedModem::takeAnswer()
{
    const char ch = m_answer.front();
    m_answer.remove(0, 1);
    return ch;
}

void SimulatedModem::commandLine(const QByteArray &line, qint32 baud)
{
    const QByteArray command = line.toUpper();
    // A modem listens only for lines that begin with the attention code.
    if (!command.startsWith("AT"))
        return;
    if (command.startsWith("ATD") || (command.startsWith("ATO") && m_connected)) {
        m_connected = true;
        m_online = true;
        answer(QByteArray("CONNECT " + QByteArray::number(baud)).constData());
        return;
    }
    if (command.startsWith("ATH")) {
        m_connected = false;
        m_online = false;
    }
    answer("OK");
}

void SimulatedModem::answer(const char *text)
{
    if (m_answer.size() < MaxPendingAnswer)
        m_answer.append("\r\n").append(text).append("\r\n");
}
