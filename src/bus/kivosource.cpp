/*
 * Implements the shared behaviour of bus-bound sources: attaching to a bus component and to data
 * links, resolving the actual group and station against the bus's main address, and rebuilding the
 * address hint. Each setter of something a poll reads or compares ends in requestPoll, so the bus
 * component polls the source again. Sources and links refer to each other by raw pointer, and each
 * side clears the other's pointer when it detaches or is destroyed. The actual address is the
 * bus's main address while either the bus's main address or the source's MainAddress is on,
 * otherwise the source's own address.
 */
#include "bus/kivosource.h"

#include "access/systeminstance.h"
#include "bus/datalink.h"
#include "bus/kivobus.h"
#include "page/classinfo.h"

const ClassInfo &TKivoSource::staticClassInfo()
{
    // Controls publish these under their own names with the defaults of their pages; the
    // source's own defaults are its constructor values.
    static const ClassInfo info =
        ClassBuilder<TKivoSource, TPersistent>("TKivoSource")
            .boolean("MainAddress", &TKivoSource::MainAddress, &TKivoSource::SetMainAddress, false)
            .integer("GroupAddress", &TKivoSource::GroupAddress, &TKivoSource::SetGroupAddress, 0)
            .integer("StationAddress", &TKivoSource::StationAddress,
                     &TKivoSource::SetStationAddress, 1)
            .component("KivoBus", &TKivoSource::KivoBus, &TKivoSource::SetKivoBus)
            .build();
    return info;
}

TKivoSource::TKivoSource() = default;

TKivoSource::~TKivoSource()
{
    // Qualified, so the base detach runs and not an override of the derived parts already
    // destroyed.
    TKivoSource::SetKivoBus(nullptr);
    // The links themselves are not destroyed; only their back pointers are cleared so they no
    // longer refer to this source.
    for (TDataLink *link : std::as_const(m_links))
        link->m_source = nullptr;
}

void TKivoSource::SetKivoBus(TKivoBus *bus)
{
    // The same bus again does nothing, so no remove and add pair runs.
    if (bus == m_kivoBus)
        return;
    // Detach from the old bus before attaching to the new one.
    if (m_kivoBus)
        m_kivoBus->RemoveSource(this);
    if (bus)
        bus->AddSource(this);
}

qint32 TKivoSource::GetValue() const
{
    return m_value;
}

void TKivoSource::SetValue(qint32 value)
{
    m_value = value;
    requestPoll();
}

void TKivoSource::Poll() {}

PollWatch TKivoSource::pollWatch() const
{
    return PollWatch::everyCycle();
}

// Without a bus the call does nothing.
void TKivoSource::requestPoll()
{
    if (m_kivoBus)
        m_kivoBus->sourceChanged(this);
}

void TKivoSource::SetStationAddress(quint16 station)
{
    m_stationAddress = station;
    // While MainAddress is on and the bus's main address is in force, the own station is only
    // stored: with bus main station 5, SetStationAddress(7) leaves ActualStation at 5 until
    // useOwnAddress takes the 7 up.
    if (!(m_mainAddress && m_kivoBus && m_kivoBus->MainAddress()))
        m_actualStation = station;
    requestPoll();
}

void TKivoSource::SetGroupAddress(quint16 group)
{
    m_groupAddress = group;
    if (!(m_mainAddress && m_kivoBus && m_kivoBus->MainAddress()))
        m_actualGroup = group;
    requestPoll();
}

void TKivoSource::SetMainAddress(bool on)
{
    // Setting the current value again changes nothing.
    if (on == m_mainAddress)
        return;
    // Turning on takes the bus's main address at once; turning off returns to the own address only
    // when the bus's main address is not in force, since otherwise it still applies.
    if (on) {
        if (m_kivoBus)
            useBusMainAddress();
    } else if (!m_kivoBus || !m_kivoBus->MainAddress()) {
        useOwnAddress();
    }
    m_mainAddress = on;
}

void TKivoSource::MainChanged(MainChange change)
{
    // Without a bus there is no main address to follow.
    if (!m_kivoBus)
        return;
    switch (change) {
    // The bus's main address now applies to every source, whatever its own MainAddress.
    case MainChange::AddressOn:
        useBusMainAddress();
        break;
    case MainChange::AddressOff:
        // A source with MainAddress on keeps the bus's main address; the others fall back to their
        // own.
        if (m_mainAddress)
            useBusMainAddress();
        else
            useOwnAddress();
        break;
    case MainChange::AddressMoved:
        // The moved address is taken up only by sources that follow it: bus main address on, or
        // this source's MainAddress on.
        if (m_kivoBus->MainAddress() || m_mainAddress)
            useBusMainAddress();
        break;
    // Changes not about the address are not handled here.
    default:
        break;
    }
}

// The size is read again at each step, so links detached by a handler are never read past the end;
// a removal shifts the later links down one place.
void TKivoSource::NotifyLinks(int kind, qint32 value)
{
    // By index: a handler may detach links.
    for (qsizetype i = 0; i < m_links.size(); ++i)
        m_links[i]->Notify(kind, value);
}

void TKivoSource::AddLink(TDataLink *link)
{
    // Null, or already attached here: nothing changes, so a link is never listed twice.
    if (!link || link->m_source == this)
        return;
    // A link belongs to one source at a time and is taken from its old source first.
    if (link->m_source)
        link->m_source->RemoveLink(link);
    m_links.append(link);
    link->m_source = this;
}

void TKivoSource::RemoveLink(TDataLink *link)
{
    // A link of another source is left alone.
    if (!link || link->m_source != this)
        return;
    m_links.removeOne(link);
    link->m_source = nullptr;
}

void TKivoSource::ForgetShownAddress()
{
    // Clearing m_addressShown makes the comparison in showAddressIfChanged fail on the next poll.
    m_addressChanged = false;
    m_addressShown = false;
    requestPoll();
}

std::optional<QString> TKivoSource::takeAddressText()
{
    if (!m_addressChanged)
        return std::nullopt;
    m_addressChanged = false;
    return m_addressText;
}

bool TKivoSource::showAddressIfChanged()
{
    if (!m_showAddress)
        return false;
    const quint32 detail = shownAddressDetail();
    // The first call, and the first after ForgetShownAddress, always rebuilds; afterwards only a
    // change of group, station or detail does.
    if (m_addressShown && m_shownGroup == m_actualGroup && m_shownStation == m_actualStation &&
        m_shownDetail == detail)
        return false;
    m_addressShown = true;
    m_shownGroup = m_actualGroup;
    m_shownStation = m_actualStation;
    m_shownDetail = detail;
    m_addressText = buildAddressText();
    m_addressChanged = true;
    NotifyLinks(TDataLink::ValueChanged, 0);
    return true;
}

qint32 TKivoSource::openPortHandle() const
{
    // The bus system is checked too, so callers may use KivoSystem() without a null test once the
    // handle is not negative.
    if (!m_kivoBus || m_kivoBus->PortHandle() < 0 || !KivoSystem())
        return -1;
    return m_kivoBus->PortHandle();
}

void TKivoSource::useBusMainAddress()
{
    // Needs a bus; each caller checks m_kivoBus first.
    m_actualGroup = m_kivoBus->MainGroupAddress();
    m_actualStation = m_kivoBus->MainStationAddress();
    requestPoll();
}

void TKivoSource::useOwnAddress()
{
    m_actualGroup = m_groupAddress;
    m_actualStation = m_stationAddress;
    requestPoll();
}

QString moduleText(const QByteArray &buffer)
{
    // Stops at the first NUL, and a buffer without one is taken whole: "AB\0xy" gives "AB". Bytes
    // are read as Latin-1, one character each.
    const qsizetype end = buffer.indexOf('\0');
    return QString::fromLatin1(end < 0 ? buffer : buffer.left(end));
}
