#pragma once

#include <QByteArray>

// A Hayes-command modem that is always ready, sitting on a simulated serial port. It lets the
// dialling dialogue run without hardware: every "AT" command line is answered "OK", a dial
// command connects at once, "+++" returns to command mode and "ATH" hangs up.
class SimulatedModem
{
public:
    // A character sent to the modem at the port's current bit rate.
    void receive(char ch, qint32 baud);
    bool hasAnswer() const { return !m_answer.isEmpty(); }
    qsizetype answerSize() const { return m_answer.size(); }
    // The next character of the modem's answer; call only when hasAnswer().
    char takeAnswer();

    // True between a dial command and the hang-up.
    bool connected() const { return m_connected; }
    // True while connected and not escaped to command mode with "+++".
    bool online() const { return m_online; }

private:
    void commandLine(const QByteArray &line, qint32 baud);
    void answer(const char *text);

    QByteArray m_line;
    QByteArray m_answer;
    int m_escapePluses = 0;
    bool m_connected = false;
    bool m_online = false;
};
