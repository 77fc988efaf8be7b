#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class TKivoSystemType;

// A module the bus search found.
struct FoundModule
{
    quint16 group = 0;
    quint16 station = 0;
    // The beginning of the module's enquiry answer (at most EnquiryShown characters).
    QByteArray enquiry;
    // On the secondary bus of the expander found last on the primary bus.
    bool child = false;

    static constexpr qsizetype EnquiryShown = 16;

    // The list entry: "GG.SS: " and the enquiry answer, group and station with two digits.
    QString text() const;
};

// The search for the modules of one bus, one station at a time, so that whoever runs it can
// show its progress and take stop and skip requests between the stations.
//
// The primary bus (group 0) is searched from station 1 to 63. A module answering both the read
// of RAM parameter 0 and the enquiry is listed. A bus expander on the primary bus (enquiry
// characters 2 and 3 "30") whose RAM parameter 4 has bit 5 set, or cannot be read, carries a
// secondary bus: its group (the expander's station) is searched from station 0 to 63 right
// after it, then the primary bus goes on after the expander.
class BusSearch
{
public:
    static constexpr quint16 HighestStation = 63;

    BusSearch(TKivoSystemType &bus, qint32 handle);

    bool finished() const { return m_finished; }
    // The station searched next.
    quint16 group() const { return m_group; }
    quint16 station() const { return m_station; }
    // "Searching : G . S" for the station searched next.
    QString progressText() const;

    // Searches the current station; the module found there, if any.
    std::optional<FoundModule> searchStation();
    // The search ends after the current station.
    void stop() { m_stopRequested = true; }
    // On a secondary bus: the rest of it is left out. On the primary bus nothing changes.
    void skipGroup() { m_skipRequested = true; }
    // Moves to the next station, taking the stop and skip requests made meanwhile.
    void advance();

private:
    // Whether an expander has a secondary bus: bit 5 of RAM parameter 4, a failed read
    // counting as set.
    bool hasSecondaryBus(quint16 station);

    TKivoSystemType &m_bus;
    qint32 m_handle;
    quint16 m_group = 0;
    quint16 m_station = 1;
    // The station at which the primary bus resumes.
    quint16 m_resume = 1;
    bool m_finished = false;
    // The station just searched is an expander whose secondary bus comes next.
    bool m_descend = false;
    bool m_stopRequested = false;
    bool m_skipRequested = false;
};
