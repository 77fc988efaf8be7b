#pragma once

#include "access/modemhandler.h"

#include <functional>

class TKivoSystemType;

// The modem dialogue on an open port of the bus system: characters go out and come in through
// the bus system's raw character operations, time is the clock seam's tick count, and the log
// lines and the cancel test are handed to whoever shows the dialogue (the dial window).
class TUserModemHandler : public TModemHandler
{
public:
    explicit TUserModemHandler(TKivoSystemType &system);

    void Init(qint32 handle) { m_handle = handle; }
    qint32 handle() const { return m_handle; }

    // Receives every log line.
    std::function<void(const QString &line)> onLogLine;
    // Asked after each round of waiting (the dial window processes its pending events here);
    // true cancels the dialogue.
    std::function<bool()> cancelCheck;

    // Nothing for a negative handle or an empty text; one character as a character, more as a
    // string.
    void Send(const QByteArray &text, qint32 length = -1) override;
    // The text as a line, then "..." when more is true, else an empty line.
    void Info(int code, const QString &text, bool more) override;
    // Takes one waiting character into ReceivedData; with none waiting lets a millisecond
    // pass. Always true.
    bool Idle() override;
    double TimeS() override;

protected:
    bool CancelRequested() override;

private:
    TKivoSystemType &m_system;
    qint32 m_handle = -1;
};
