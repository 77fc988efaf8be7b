#include "service/bussearch.h"

#include "access/kivosystem.h"

namespace {
constexpr quint16 PresenceParameter = 0;
constexpr quint16 ExpanderSetupParameter = 4;
constexpr quint16 SecondaryBusBit = 0x20;
// Enquiry answers of bus expanders carry this type code in characters 2 and 3.
const QByteArray ExpanderType = "30";
} // namespace

QString FoundModule::text() const
{
    return QStringLiteral("%1.%2: %3")
        .arg(group, 2, 10, QLatin1Char('0'))
        .arg(station, 2, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(enquiry));
}

BusSearch::BusSearch(TKivoSystemType &bus, qint32 handle)
    : m_bus(bus)
    , m_handle(handle)
{}

QString BusSearch::progressText() const
{
    return QStringLiteral("Searching : %1 . %2").arg(m_group).arg(m_station);
}

bool BusSearch::hasSecondaryBus(quint16 station)
{
    quint16 value = 0;
    quint16 error = 0;
    m_bus.KivoRamReadDirekt(m_handle, 0, station, ExpanderSetupParameter, value, error);
    return error != 0 || (value & SecondaryBusBit) != 0;
}

std::optional<FoundModule> BusSearch::searchStation()
{
    if (m_finished)
        return std::nullopt;
    quint16 value = 0;
    quint16 error = 0;
    m_bus.KivoRamReadDirekt(m_handle, m_group, m_station, PresenceParameter, value, error);
    if (error != 0)
        return std::nullopt;
    QByteArray answer;
    m_bus.KivoEnquiryExDirekt(m_handle, m_group, m_station, answer, error);
    if (error != 0)
        return std::nullopt;

    // The answer is a text: it ends at a NUL.
    const qsizetype nul = answer.indexOf('\0');
    if (nul >= 0)
        answer.truncate(nul);
    FoundModule found{m_group, m_station, answer.left(FoundModule::EnquiryShown), m_group != 0};
    // Only an expander on the primary bus can carry a secondary bus: the group address is the
    // expander's station on the primary bus.
    const bool expander = answer.mid(1, 2) == ExpanderType;
    m_descend = expander && m_group == 0 && hasSecondaryBus(m_station);
    return found;
}

void BusSearch::advance()
{
    if (m_finished)
        return;
    if (m_stopRequested) {
        m_finished = true;
        return;
    }
    qint32 next = m_station + 1;
    if (m_descend) {
        // The secondary bus of the expander just found, from its station 0.
        m_descend = false;
        m_resume = m_station;
        m_group = m_station;
        next = 0;
    }
    if (m_skipRequested && m_group != 0)
        next = HighestStation + 1;
    m_skipRequested = false;

    if (next <= HighestStation) {
        m_station = quint16(next);
        return;
    }
    if (m_group == 0 || m_group == HighestStation) {
        m_finished = true;
        return;
    }
    m_station = quint16(m_resume + 1);
    m_group = 0;
}
