#pragma once

#include <QList>
#include <QtGlobal>

// The flash service: one application-wide table of instruments that blink or run, paced by the
// ticks of the one flash timer. Each registered receiver gets the flash message at its code:
//   1-16   a bit mask of the tick counter: a message whenever the selected bits change, with the
//          phase -1 while they are set and 0 while clear (4: every fourth tick, about 200 ms)
//   32     once a second
//   other  a period in milliseconds (0 or less: every tick), kept on average: a message that
//          comes late shortens the wait for the next one by the delay (up to a second)
//
// Everything runs in the user-interface thread.
class FlashReceiver
{
public:
    // Message number of the flash message, as instruments know it.
    static constexpr int Message = 1024 + 100;

    virtual ~FlashReceiver();
    // counter: the service's tick counter; phase: -1 or 0 for bit-mask codes, else 0. An
    // exception thrown here removes the receiver from the table.
    virtual void flashMessage(qint32 counter, qint32 phase) = 0;
};

class FlashTable
{
public:
    static constexpr int Capacity = 100;
    static constexpr int OncePerSecond = 32;

    struct Entry
    {
        FlashReceiver *receiver = nullptr;
        qint32 code = 0;
        qint64 due = 0;  // periods: tick time of the next message
        qint32 seen = 0; // bit masks: the counter at the last tick
        qint32 lag = 0;  // periods: how late the last message was
    };

    // Every entry of receiver takes the new code; a receiver not in the table is appended.
    // Ignored for nullptr and when the table is full (also for a receiver already in it).
    void add(FlashReceiver *receiver, qint32 code, qint64 now);
    // Removes the first entry of receiver; nothing for a receiver not in the table.
    void remove(FlashReceiver *receiver);
    bool contains(const FlashReceiver *receiver) const;
    const QList<Entry> &entries() const { return m_entries; }
    qint32 counter() const { return m_counter; }

    // One tick at the given time (milliseconds of the tick count): counts, then sends every
    // message that is due, in table order. Receivers may register and unregister themselves and
    // others from inside their message.
    void tick(qint64 now);

private:
    QList<Entry> m_entries;
    qint32 m_counter = 0;
    qint64 m_nextSecond = 0;
};

// The application's table and the two operations every instrument uses.
FlashTable &flashTable();
void FlashRegister(FlashReceiver *receiver, qint32 code);
void FlashUnregister(FlashReceiver *receiver);
