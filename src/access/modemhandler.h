#pragma once

#include <QByteArray>
#include <QString>

// A general Hayes-command modem dialogue: the steps that find a modem, reset it, send commands,
// switch it from data to command mode, dial and hang up, each waiting for the modem's answer
// lines. How characters reach the modem, how time is measured and where the log goes are left
// to a derived class (TUserModemHandler); the base sends nothing and never sees time pass.
//
// Every step reports what it does through Info; the half-second pauses between the steps give
// slow modems time to settle.
class TModemHandler
{
public:
    // Answer lines are kept in 128-byte buffers: at most 127 characters.
    static constexpr qsizetype MaxLineLength = 127;
    // Product codes are cut to this many characters in the log.
    static constexpr qsizetype MaxProductCodeLength = 41;

    TModemHandler() = default;
    virtual ~TModemHandler() = default;
    TModemHandler(const TModemHandler &) = delete;
    TModemHandler &operator=(const TModemHandler &) = delete;

    // Sends length bytes of text (-1: up to its first NUL).
    virtual void Send(const QByteArray &text, qint32 length = -1);
    // Waits seconds while characters keep arriving.
    virtual void Delay(double seconds);
    // Waits at most seconds for an answer line containing one of the "\"-separated patterns
    // ("*" alone: any line). The 1-based index of the pattern that matched, or 0 when the time
    // ran out or the dialogue was cancelled.
    virtual int DelayUntil(const QString &patterns, double seconds);
    // Reports a step: text, then "..." when more is to come.
    virtual void Info(int code, const QString &text, bool more);
    // Handles what arrived from the modem; false ends a Delay.
    virtual bool Idle();
    // A running time in seconds.
    virtual double TimeS();

    // The last complete answer line.
    QByteArray Answer() const { return m_answer; }
    // The modem's product code; never set by these steps.
    quint16 productCode() const { return m_productCode; }

    // The dialogue steps; true on success.
    bool Found();
    bool ProductCode();
    bool Reset();
    bool Command(const QByteArray &text);
    bool CommandMode();
    // 1 CONNECT, 2 BUSY, 3 NO CARRIER, 0 no answer in time or cancelled.
    int Call(const QByteArray &dialText);
    bool HangUp();

    // One character from the modem: a carriage return completes a line, a line feed is
    // ignored, other characters are collected (at most MaxLineLength).
    void ReceivedData(char ch);

    // True once the dialogue was cancelled; every later wait ends at once.
    bool cancelled() const { return m_cancelled; }

protected:
    // Asked after each round of waiting; true cancels the dialogue. The base never cancels.
    virtual bool CancelRequested() { return false; }

private:
    void pause();
    void logResult(bool success);
    bool testCancel();

    quint16 m_productCode = 0;
    QByteArray m_answer;
    QByteArray m_receiving;
    bool m_cancelled = false;
};
