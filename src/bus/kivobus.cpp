/*
 * Runs one field bus while a page runs. The property table describes its settings, and the setters
 * push repeats, time-out and format to an open port. The main-address and memory-type setters
 * broadcast their change to every attached source. Loaded, OpenPort and Reopen get a port handle
 * from the bus system, and ClosePort or abandonPort give it back; a negative handle means no port.
 * Sources are kept in attachment order and handed to SourcePolling, which PollSources drives each
 * cycle; while the port is closed, every source is instead marked unanswered once.
 */
#include "bus/kivobus.h"

#include "access/kivosystem.h"
#include "access/systeminstance.h"
#include "bus/datalink.h"
#include "bus/kivosource.h"
#include "bus/sourcepolling.h"
#include "core/logging.h"
#include "core/runstate.h"
#include "page/classinfo.h"

#include <QSet>

namespace {

// A function-local static shared by every bus. It stays empty until setModemDialer installs a
// dialogue.
TKivoBus::ModemDialer &installedModemDialer()
{
    static TKivoBus::ModemDialer dialer;
    return dialer;
}

} // namespace

const ClassInfo &TKivoBus::staticClassInfo()
{
    // The defaults in this table agree with the member initialisers in the header. InitString,
    // DialString, ServerAddress, PortNumber and NetTimeOut are registered without a default here.
    static const ClassInfo info =
        ClassBuilder<TKivoBus, TComponent>("TKivoBus")
            .enumeration("CommPort", commPortEnum(), &TKivoBus::CommPort, &TKivoBus::SetCommPort,
                         COM2)
            .enumeration("BaudRate", baudRateEnum(), &TKivoBus::BaudRate, &TKivoBus::SetBaudRate,
                         DefaultBaudRate)
            .integer("Repeats", &TKivoBus::Repeats, &TKivoBus::SetRepeats, 1)
            .integer("TimeOut", &TKivoBus::TimeOut, &TKivoBus::SetTimeOut, BusDefaults::TimeOutMs)
            .enumeration("CommFormat", commFormatEnum(), &TKivoBus::CommFormat,
                         &TKivoBus::SetCommFormat, f8e1)
            .integer("MainGroupAddress", &TKivoBus::MainGroupAddress,
                     &TKivoBus::SetMainGroupAddress, 0)
            .integer("MainStationAddress", &TKivoBus::MainStationAddress,
                     &TKivoBus::SetMainStationAddress, 1)
            .boolean("MainAddress", &TKivoBus::MainAddress, &TKivoBus::SetMainAddress, false)
            .boolean("MainMemType", &TKivoBus::MainMemType, &TKivoBus::SetMainMemType, false)
            .enumeration("MainMemoryType", memoryTypeEnum(), &TKivoBus::MainMemoryType,
                         &TKivoBus::SetMainMemoryType, mtRam)
            .enumeration("ComMode", comModeEnum(), &TKivoBus::ComMode, &TKivoBus::SetComMode,
                         qint64(TComModeType::Direct))
            .string("InitString", &TKivoBus::InitString, &TKivoBus::SetInitString)
            .string("DialString", &TKivoBus::DialString, &TKivoBus::SetDialString)
            .string("ServerAddress", &TKivoBus::ServerAddress, &TKivoBus::SetServerAddress)
            .integer("PortNumber", &TKivoBus::PortNumber, &TKivoBus::SetPortNumber)
            .integer("NetTimeOut", &TKivoBus::NetTimeOut, &TKivoBus::SetNetTimeOut)
            .build();
    return info;
}

void TKivoBus::setModemDialer(ModemDialer dialer)
{
    installedModemDialer() = std::move(dialer);
}

TKivoBus::TKivoBus()
    : m_initString(QString::fromLatin1(DefaultInitString))
    , m_dialString(QString::fromLatin1(DefaultDialString))
    , m_serverAddress(QString::fromLatin1(DefaultServerAddress))
    , m_polling(std::make_unique<SourcePolling>())
{}

TKivoBus::~TKivoBus()
{
    // The port is closed first, which hangs up a dialled line. Each source's bus pointer is then
    // cleared, so no source keeps pointing at this bus after it is gone.
    ClosePort();
    for (TKivoSource *source : std::as_const(m_sources))
        source->m_kivoBus = nullptr;
    m_sources.clear();
}

void TKivoBus::SetBaudRate(TBaudRate rate)
{
    // An unchanged rate returns early, so a time-out set by hand survives setting the same speed
    // again. A new rate replaces m_timeOut with baudRateTimeOut(rate) but does not pass it to an
    // open port.
    if (rate == m_baudRate)
        return;
    m_baudRate = rate;
    m_timeOut = baudRateTimeOut(rate);
}

quint16 TKivoBus::Repeats() const
{
    // The getter is const but writes the mutable cache. The last value read from an open port is
    // therefore what a later call returns once the port is closed.
    if (m_portHandle >= 0 && KivoSystem())
        m_repeats = KivoSystem()->GetRepeatsList(m_portHandle);
    return m_repeats;
}

void TKivoBus::SetRepeats(quint16 repeats)
{
    // The value is cached first, so without an open port it still applies at the next OpenPort.
    m_repeats = repeats;
    if (m_portHandle >= 0 && KivoSystem())
        KivoSystem()->SetNrOfRepeatsList(m_portHandle, repeats);
}

qint32 TKivoBus::TimeOut() const
{
    if (m_portHandle >= 0 && KivoSystem())
        m_timeOut = KivoSystem()->GetKivoTimeOutList(m_portHandle);
    return m_timeOut;
}

void TKivoBus::SetTimeOut(qint32 timeOut)
{
    m_timeOut = timeOut;
    if (m_portHandle >= 0 && KivoSystem())
        KivoSystem()->SetKivoTimeOutList(m_portHandle, timeOut);
}

void TKivoBus::SetCommFormat(TCommFormatType format)
{
    m_commFormat = format;
    if (m_portHandle >= 0 && KivoSystem())
        KivoSystem()->CommFormatDirekt(m_portHandle, baudRateBitsPerSecond(m_baudRate), 8,
                                       commFormatParity(format), 0, 0);
}

void TKivoBus::SetMainGroupAddress(quint16 group)
{
    // Unlike the other main setters, this one has no equality check, so every call broadcasts
    // AddressMoved.
    m_mainGroupAddress = group;
    BroadcastMain(MainChange::AddressMoved);
}

void TKivoBus::SetMainStationAddress(quint16 station)
{
    if (station == m_mainStationAddress)
        return;
    m_mainStationAddress = station;
    BroadcastMain(MainChange::AddressMoved);
}

void TKivoBus::SetMainAddress(bool on)
{
    if (on == m_mainAddress)
        return;
    m_mainAddress = on;
    BroadcastMain(on ? MainChange::AddressOn : MainChange::AddressOff);
}

void TKivoBus::SetMainMemType(bool on)
{
    if (on == m_mainMemType)
        return;
    m_mainMemType = on;
    BroadcastMain(on ? MainChange::MemTypeOn : MainChange::MemTypeOff);
}

void TKivoBus::SetMainMemoryType(TKvMemoryType type)
{
    if (type == m_mainMemoryType)
        return;
    m_mainMemoryType = type;
    BroadcastMain(MainChange::MemoryTypeMoved);
}

void TKivoBus::AddSource(TKivoSource *source)
{
    if (!source || source->m_kivoBus == this)
        return;
    if (source->m_kivoBus)
        source->m_kivoBus->RemoveSource(source);
    m_sources.append(source);
    source->m_kivoBus = this;
    m_polling->attached(source);
}

void TKivoBus::RemoveSource(TKivoSource *source)
{
    if (!source || source->m_kivoBus != this)
        return;
    m_polling->detached(source);
    m_sources.removeOne(source);
    source->m_kivoBus = nullptr;
}

void TKivoBus::sourceChanged(TKivoSource *source)
{
    if (source && source->m_kivoBus == this)
        m_polling->changed(source);
}

void TKivoBus::BroadcastMain(MainChange change)
{
    for (TKivoSource *source : std::as_const(m_sources))
        source->MainChanged(change);
}

void TKivoBus::Loaded()
{
    TComponent::Loaded();
    // Both broadcasts come before the port opens, so every source has its actual address and
    // memory type from the loaded bus settings.
    BroadcastMain(m_mainAddress ? MainChange::AddressOn : MainChange::AddressOff);
    BroadcastMain(m_mainMemType ? MainChange::MemTypeOn : MainChange::MemTypeOff);
    if (!runState().commOverrides)
        OpenPort();
    // With an open port, Repeats first copies the port's own value into the cache and SetRepeats
    // writes it back. Without an open port, only the cache is touched.
    SetRepeats(Repeats());
    // The flag is set only here, so Reopen does nothing while the page is still loading.
    m_isLoaded = true;
}

void TKivoBus::OpenPort()
{
    // Outside a running page nothing happens, and an already open port is not closed either.
    if (!runState().pageRunning)
        return;
    try {
        if (m_portHandle >= 0)
            ClosePort();
        TKivoSystemType *system = KivoSystem();
        if (!system) {
            m_portHandle = -1;
            return;
        }
        const bool net = m_comMode == TComModeType::Net;
        const quint16 baud = baudRateBitsPerSecond(m_baudRate);
        // Only Net mode passes the server address, port number and net time-out. Direct and Modem
        // mode pass an empty address and zeros.
        m_portHandle = system->InitKivoBusList(commPortName(m_commPort), baud,
                                               net ? m_serverAddress : QString(),
                                               net ? m_portNumber : 0, net ? m_netTimeOut : 0);
        qCDebug(lcBus) << Name() << "opened" << commPortName(m_commPort) << "handle"
                       << m_portHandle;
        // The bus system ignores these for a refused port; they are made before the handle is
        // tested all the same.
        system->CommFormatDirekt(m_portHandle, baud, 8, commFormatParity(m_commFormat), 0, 0);
        system->SetNrOfRepeatsList(m_portHandle, m_repeats);
        system->SetKivoTimeOutList(m_portHandle, m_timeOut);
        // A negative handle means the bus system refused the port, and the bus system is asked to
        // report that. Dialling happens only for an accepted Modem port, and m_dialedUp keeps
        // whether the dialer says the line is up.
        if (m_portHandle < 0)
            system->InitKivoBusErrorMsgList(m_portHandle, 0);
        else if (m_comMode == TComModeType::Modem)
            m_dialedUp = runModemDialer(ModemAction::Dial);
    } catch (const std::exception &e) {
        qCDebug(lcBus) << Name() << "could not open its port:" << e.what();
        // The port may have been opened before the exception, so abandonPort releases it and
        // resets the handle and the dial state.
        abandonPort();
    } catch (...) {
        qCDebug(lcBus) << Name() << "could not open its port";
        abandonPort();
    }
}

void TKivoBus::abandonPort()
{
    // A port the bus system did open stays registered under its name; left there, it would
    // refuse every later opening of this component as a double definition.
    if (m_portHandle >= 0 && KivoSystem()) {
        try {
            KivoSystem()->ExitKivoBusList(m_portHandle);
        } catch (...) {
            qCDebug(lcBus) << Name() << "could not close the abandoned handle" << m_portHandle;
        }
    }
    m_portHandle = -1;
    m_dialedUp = false;
}

void TKivoBus::ClosePort()
{
    if (m_portHandle < 0)
        return;
    // m_dialedUp takes the dialer's answer to HangUp, which is whether the line is still up
    // afterwards.
    if (m_dialedUp)
        m_dialedUp = runModemDialer(ModemAction::HangUp);
    if (TKivoSystemType *system = KivoSystem())
        system->ExitKivoBusList(m_portHandle);
    qCDebug(lcBus) << Name() << "closed handle" << m_portHandle;
    // A closed handle may be given to the next port that opens; the sources must not read
    // through it.
    m_portHandle = -1;
}

void TKivoBus::Reopen()
{
    if (m_isLoaded)
        OpenPort();
}

void TKivoBus::PollSources()
{
    if (m_sources.isEmpty())
        return;
    // While the port is open, the closed-port report is armed again, so a later closing is
    // reported once more.
    if (m_portHandle >= 0) {
        m_reportClosed = true;
        m_polling->poll(m_sources, m_portHandle);
        return;
    }
    // A closed port is reported only once, until the port has been open again.
    if (!m_reportClosed)
        return;
    // Every source is told once, also when a report detaches sources or attaches new ones on the
    // way: after a report that changed the list, the first source not yet told comes next.
    QSet<const TKivoSource *> told;
    for (qsizetype i = 0; i < m_sources.size();) {
        TKivoSource *source = m_sources[i];
        if (told.contains(source)) {
            ++i;
            continue;
        }
        told.insert(source);
        source->SetErrorFlag(1);
        source->NotifyLinks(TDataLink::ValueChanged, 0);
        // If the slot still holds the source just told, the loop steps past it. Otherwise a
        // notification changed the list, so the scan starts over and skips every source already in
        // told. For example, with sources A, B, C, telling B may detach A; the list becomes B, C,
        // and slot 1 holds C, not B. The loop then restarts at 0, skips B and tells C.
        i = i < m_sources.size() && m_sources[i] == source ? i + 1 : 0;
    }
    m_reportClosed = false;
}

TKivoBus::ModemLine TKivoBus::modemLine() const
{
    ModemLine line;
    line.handle = m_portHandle;
    line.commPort = m_commPort;
    line.commFormat = m_commFormat;
    line.baudRate = m_baudRate;
    // With an open port, Repeats and TimeOut read the port's current values.
    line.repeats = Repeats();
    // ModemLine keeps the time-out as a quint16, so the milliseconds are narrowed here.
    line.timeOut = quint16(TimeOut());
    line.initString = m_initString;
    line.dialString = m_dialString;
    return line;
}

bool TKivoBus::runModemDialer(ModemAction action)
{
    const ModemDialer &dialer = installedModemDialer();
    // Without an installed dialer, both Dial and HangUp report the line as down.
    if (!dialer)
        return false;
    return dialer(*this, action, modemLine());
}
