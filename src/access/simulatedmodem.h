#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// How a simulated modem behaves, as the bus image describes it for a port (see BusImage). The
// default is a modem that is always ready, has echo off, follows any bit rate and connects at
// once.
struct SimulatedModemSetup
{
    // What the far end does when the modem dials.
    enum class DialAnswer
    {
        Connect,
        Busy,
        NoCarrier,
        // Nothing comes back: the dialler's wait runs out.
        Silence
    };

    // False: no modem on the port (or it is switched off); nothing ever answers.
    bool responds = true;
    DialAnswer dial = DialAnswer::Connect;
    // Echo of command characters at power-up and after a factory reset ("AT&F").
    bool echo = false;
    // Non-zero: the modem understands characters only at this bit rate, until a factory reset
    // lets it follow the port's rate again (unless keepsRate).
    qint32 rate = 0;
    bool keepsRate = false;
    // Milliseconds before an answer to a command line appears, and before the result of a dial.
    qint32 delay = 0;
    qint32 dialDelay = 0;
    // The answer to "ATI0".
    QByteArray identity = "Simulated modem";
    // A real serial device the port's characters go to instead (for a real modem); empty for
    // the simulated one.
    QString device;
};

// A Hayes-command modem sitting on a simulated serial port. It lets the dialling dialogue run
// without hardware: command lines beginning with "AT" are answered "OK", "ATI0" with the
// identity, a dial command ("ATD...") with the far end's answer, "+++" returns to command mode
// and "ATH" hangs up; "E0"/"E1" switch the echo, "AT&F" and "ATZ" restore the power-up state.
// Answers appear after the setup's delay on the clock seam's tick count.
class SimulatedModem
{
public:
    explicit SimulatedModem(SimulatedModemSetup setup = {});

    const SimulatedModemSetup &setup() const { return m_setup; }

    // A character sent to the modem at the port's current bit rate.
    void receive(char ch, qint32 baud);
    // True when an answer character can be read now.
    bool hasAnswer() const;
    // Characters that can be read now.
    qsizetype answerSize() const;
    // The next character of the modem's answer; call only when hasAnswer().
    char takeAnswer();

    // True between a dial command that connected and the hang-up.
    bool connected() const { return m_connected; }
    // True while connected and not escaped to command mode with "+++".
    bool online() const { return m_online; }
    bool echo() const { return m_echo; }

    // The command lines the modem understood, with the bit rate each came at.
    struct HeardLine
    {
        QByteArray line;
        qint32 baud = 0;
    };
    const QList<HeardLine> &heard() const { return m_heard; }

private:
    struct Pending
    {
        QByteArray text;
        qint64 readyAt = 0;
    };

    void commandLine(const QByteArray &line, qint32 baud);
    // An answer line, framed by line ends, readable after delay milliseconds.
    void answer(const QByteArray &text, qint32 delay);
    void queue(const QByteArray &bytes, qint32 delay);
    void echoCharacter(char ch);
    void factoryReset();
    void applyEcho(const QByteArray &command);

    SimulatedModemSetup m_setup;
    QByteArray m_line;
    QList<Pending> m_pending;
    QList<HeardLine> m_heard;
    int m_escapePluses = 0;
    bool m_connected = false;
    bool m_online = false;
    bool m_echo = false;
    qint32 m_rate = 0;
};
