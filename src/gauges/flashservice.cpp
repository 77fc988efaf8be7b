/*
 * Keeps one process-wide table of flash receivers with their codes, and on each tick sends
 * flashMessage to those whose timing is due. Codes 1 to 16 act as bit masks on the tick counter,
 * OncePerSecond follows a one-second clock, and any other code is a period in clock milliseconds.
 * FlashRegister stamps an entry with the current tick count. A destroyed receiver removes every
 * entry of its own.
 */
#include "gauges/flashservice.h"

#include "core/clock.h"

FlashReceiver::~FlashReceiver()
{
    // A receiver never outlives its entry.
    FlashTable &table = flashTable();
    // remove() deletes one entry per call, so the loop repeats until no entry is left.
    while (table.contains(this))
        table.remove(this);
}

void FlashTable::add(FlashReceiver *receiver, qint32 code, qint64 now)
{
    // When the table holds Capacity entries, nothing changes, even for a receiver that is already
    // registered.
    if (!receiver || m_entries.size() >= Capacity)
        return;
    bool found = false;
    for (Entry &e : m_entries) {
        if (e.receiver != receiver)
            continue;
        // Registering again resets the code, the due time (now + code), the seen counter and the
        // lag.
        e = Entry{receiver, code, now + code, m_counter, 0};
        found = true;
    }
    if (!found)
        m_entries.append(Entry{receiver, code, now + code, m_counter, 0});
}

void FlashTable::remove(FlashReceiver *receiver)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].receiver == receiver) {
            m_entries.removeAt(i);
            return;
        }
    }
}

bool FlashTable::contains(const FlashReceiver *receiver) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [receiver](const Entry &e) { return e.receiver == receiver; });
}

void FlashTable::tick(qint64 now)
{
    // The counter advances on every tick. A second tick happens once now reaches m_nextSecond,
    // which then moves 1000 ahead.
    ++m_counter;
    bool secondTick = false;
    if (now >= m_nextSecond) {
        m_nextSecond = now + 1000;
        secondTick = true;
    }
    // The receivers as they stand now; one that leaves the table during the tick gets no
    // message after it left, one that joins waits for the next tick.
    const QList<FlashReceiver *> receivers = [this] {
        QList<FlashReceiver *> list;
        for (const Entry &e : std::as_const(m_entries))
            list.append(e.receiver);
        return list;
    }();
    for (FlashReceiver *receiver : receivers) {
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [receiver](const Entry &e) { return e.receiver == receiver; });
        if (it == m_entries.end())
            continue;
        Entry &e = *it;
        qint32 phase = 0;
        bool send = false;
        if (e.code >= 1 && e.code <= 16) {
            // With code 4 and the counter going from 3 to 4, 4 differs from 3 & 4 = 0, so a
            // message is sent with phase -1. Going from 7 to 8, 0 differs from 4, so a message is
            // sent with phase 0.
            if ((m_counter & e.code) != (e.code & e.seen)) {
                phase = (m_counter & e.code) != 0 ? -1 : 0;
                send = true;
            }
            e.seen = m_counter;
        } else if (e.code == OncePerSecond) {
            send = secondTick;
        } else if (now >= e.due) {
            // With code 500, due 1000 and now 1030, lag is 30 and the next due is 1500, which
            // keeps the cadence. Lateness over 1000 resets lag to 0.
            e.lag = now - e.due > 1000 ? 0 : qint32(now - e.due);
            e.due = now + e.code - e.lag;
            send = true;
        }
        if (!send)
            continue;
        // A receiver whose flashMessage throws is removed from the table.
        try {
            receiver->flashMessage(m_counter, phase);
        } catch (...) {
            remove(receiver);
        }
    }
}

FlashTable &flashTable()
{
    static FlashTable table;
    return table;
}

void FlashRegister(FlashReceiver *receiver, qint32 code)
{
    flashTable().add(receiver, code, Clock::instance().tickCount());
}

void FlashUnregister(FlashReceiver *receiver)
{
    flashTable().remove(receiver);
}
