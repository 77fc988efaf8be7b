#include "access/usermodemhandler.h"

#include "access/kivosystem.h"
#include "core/clock.h"

namespace {
// How long Idle lets pass when nothing arrived, so that a wait does not spin the processor.
constexpr int IdleSleepMs = 1;
} // namespace

TUserModemHandler::TUserModemHandler(TKivoSystemType &system)
    : m_system(system)
{}

void TUserModemHandler::Send(const QByteArray &text, qint32 length)
{
    if (m_handle < 0 || length == 0)
        return;
    if (length == 1)
        m_system.SendCharDirekt(m_handle, static_cast<unsigned char>(text.isEmpty() ? 0 : text[0]));
    else
        m_system.SendStringDirekt(m_handle, text, length);
}

void TUserModemHandler::Info(int, const QString &text, bool more)
{
    if (!onLogLine)
        return;
    onLogLine(text);
    onLogLine(more ? QStringLiteral("...") : QString());
}

bool TUserModemHandler::Idle()
{
    if (m_handle >= 0 && m_system.CharReceivedDirekt(m_handle)) {
        qint32 status = 0;
        ReceivedData(m_system.GetCharDirekt(m_handle, status));
    } else {
        Clock::instance().sleep(IdleSleepMs);
    }
    return true;
}

double TUserModemHandler::TimeS()
{
    // The whole tick count: cut to 31 bits, as some platforms give it, the time would jump back
    // after 24 days and a wait across that moment would never end.
    return double(Clock::instance().tickCount()) * 0.001;
}

bool TUserModemHandler::CancelRequested()
{
    return cancelCheck && cancelCheck();
}
