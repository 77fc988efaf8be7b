#pragma once

#include <QtGlobal>
#include <array>

// The standing parameter records whose answer changed, the latest ones only. A page polls
// thousands of sources in every cycle while a bus step answers one request: a reader that
// remembers how far it has read (count) looks at the records that changed since, not at all of
// them.
class RefreshJournal
{
public:
    struct Entry
    {
        qint32 handle = -1;
        // The record's request key, with EEPromTag for a record of the EEPROM list.
        quint32 tag = 0;
    };

    // Request keys use bits 0-27; the list a record belongs to goes into the top bit.
    static constexpr quint32 EEPromTag = 0x80000000u;
    // A reader that falls further behind has to look at every record.
    static constexpr quint64 Capacity = 64;

    static constexpr quint32 tag(bool eeprom, quint32 key)
    {
        return key | (eeprom ? EEPromTag : 0);
    }

    void note(qint32 handle, bool eeprom, quint32 key)
    {
        m_entries[m_count % Capacity] = Entry{handle, tag(eeprom, key)};
        ++m_count;
    }
    // How many changes were noted so far.
    quint64 count() const { return m_count; }
    // Calls visit(entry) for every change noted since count was seen, oldest first; false when
    // some of them are no longer kept (nothing visited then).
    template<class Visit> bool visitSince(quint64 seen, Visit &&visit) const
    {
        if (seen > m_count || m_count - seen > Capacity)
            return false;
        for (quint64 n = seen; n < m_count; ++n)
            visit(m_entries[n % Capacity]);
        return true;
    }

private:
    std::array<Entry, Capacity> m_entries{};
    quint64 m_count = 0;
};
