// The flash service: codes, periods with their lag correction, registration rules, and the one
// flash timer of an application.

#include "gauges/flashservice.h"
#include "gauges/gaflash.h"
#include "support/testseams.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Drives a FlashTable directly with simulated clock times and checks which receivers it messages
// and when: power-of-two codes that follow bits of a tick counter, OncePerSecond, millisecond
// periods corrected for lateness, and the rules for adding, replacing, dropping and failing
// receivers. Delivery pairs the simulated time with the phase passed on, Recorder collects those
// pairs, and run feeds ticks at a fixed step. The last tests use the application-wide table
// through FlashRegister and the TGaFlashTimer that ticks it.
struct Delivery
{
    qint64 at;
    qint32 phase;
    bool operator==(const Delivery &) const = default;
};

// Logs each message with the time run last set, then calls during, which lets a test change the
// table from inside a delivery.
class Recorder : public FlashReceiver
{
public:
    QList<Delivery> messages;
    qint64 now = 0;
    std::function<void()> during;

    void flashMessage(qint32, qint32 phase) override
    {
        messages.append({now, phase});
        if (during)
            during();
    }
};

// Ticks table every 50 ms from start to end (inclusive), telling the recorders the time.
void run(FlashTable &table, qint64 start, qint64 end, std::initializer_list<Recorder *> recorders,
         qint64 step = 50)
{
    // Every recorder gets the time before the tick, so a message sent during it carries that
    // tick's time.
    for (qint64 t = start; t <= end; t += step) {
        for (Recorder *r : recorders)
            r->now = t;
        table.tick(t);
    }
}

} // namespace

TEST(FlashService, BitMaskCodesFollowTheTickCounter)
{
    FlashTable table;
    Recorder four, one, sixteen;
    table.add(&four, 4, 0);
    table.add(&one, 1, 0);
    table.add(&sixteen, 16, 0);
    run(table, 50, 1600, {&four, &one, &sixteen}); // 32 ticks
    // Code 4: bit 2 of the counter changes at ticks 4, 8, 12, ...: every 200 ms.
    ASSERT_EQ(four.messages.size(), 8);
    // Phase -1 marks bit 2 becoming set (counter 4, 12, ...) and 0 the bit clearing (8, 16, ...).
    EXPECT_EQ(four.messages[0], (Delivery{200, -1}));
    EXPECT_EQ(four.messages[1], (Delivery{400, 0}));
    EXPECT_EQ(four.messages[2], (Delivery{600, -1}));
    EXPECT_EQ(one.messages.size(), 32) << "code 1: every tick";
    EXPECT_EQ(one.messages[0].phase, -1);
    EXPECT_EQ(one.messages[1].phase, 0);
    // Code 16 watches bit 4, which changes only at ticks 16 and 32.
    EXPECT_EQ(sixteen.messages, QList<Delivery>({{800, -1}, {1600, 0}}));
}

TEST(FlashService, OncePerSecondWhateverTheTicks)
{
    FlashTable table;
    Recorder second;
    table.add(&second, FlashTable::OncePerSecond, 0);
    // Ticks come every 20 ms, yet the first tick delivers at once and the next ones a second
    // apart; 3050 falls after the last tick at 3030.
    run(table, 50, 3040, {&second}, 20); // faster ticks
    EXPECT_EQ(second.messages, QList<Delivery>({{50, 0}, {1050, 0}, {2050, 0}}));
}

TEST(FlashService, PeriodsKeepTheirAverageByTheLag)
{
    const struct
    {
        qint64 tick;
        qint64 dueAfter; // the next message's time after this tick
        bool sent;
    } steps[] = {
        {990, 1000, false},                      // not due yet
        {1030, 2000, true},                      // 30 ms late: the next one 970 ms later
        {1990, 2000, false}, {2010, 3000, true}, // 10 ms late
        {5000, 6000, true},                      // more than a second late: no correction
    };
    FlashTable table;
    Recorder r;
    // Registered at time 0, the first message is due at 1000. The tick at 1030 is 30 late, so the
    // next due is 1030 + 1000 - 30 = 2000.
    table.add(&r, 1000, 0);
    int sent = 0;
    for (const auto &s : steps) {
        r.now = s.tick;
        table.tick(s.tick);
        sent += s.sent;
        EXPECT_EQ(r.messages.size(), sent) << "tick at " << s.tick;
        EXPECT_EQ(table.entries().first().due, s.dueAfter) << "tick at " << s.tick;
    }
    // No lag is carried after the send that was more than a second late.
    EXPECT_EQ(table.entries().first().lag, 0);

    Recorder every;
    table.add(&every, 0, 0);
    run(table, 6050, 6200, {&every});
    EXPECT_EQ(every.messages.size(), 4) << "a period of 0 is every tick";
}

TEST(FlashService, RegistrationRules)
{
    FlashTable table;
    Recorder a, b;
    table.add(&a, 4, 0);
    table.add(&b, 4, 0);
    // Re-adding a registered receiver replaces its code and due time in its existing slot; due
    // counts from the given start, 100 + 1000 = 1100.
    table.add(&a, 1000, 100); // again: one entry, the new code
    ASSERT_EQ(table.entries().size(), 2);
    EXPECT_EQ(table.entries()[0].receiver, &a) << "keeps its place";
    EXPECT_EQ(table.entries()[0].code, 1000);
    EXPECT_EQ(table.entries()[0].due, 1100);
    // A null receiver is ignored.
    table.add(nullptr, 4, 0);
    EXPECT_EQ(table.entries().size(), 2);

    Recorder stranger;
    table.remove(&stranger);
    EXPECT_EQ(table.entries().size(), 2) << "unregistering an unknown receiver changes nothing";
    table.remove(&a);
    ASSERT_EQ(table.entries().size(), 1);
    EXPECT_EQ(table.entries()[0].receiver, &b);
}

TEST(FlashService, AFullTableIgnoresFurtherRegistrations)
{
    FlashTable table;
    std::vector<std::unique_ptr<Recorder>> receivers;
    // Capacity receivers fill the table exactly; the next add is dropped without an exception.
    for (int i = 0; i < FlashTable::Capacity; ++i) {
        receivers.push_back(std::make_unique<Recorder>());
        table.add(receivers.back().get(), 4, 0);
    }
    Recorder late;
    table.add(&late, 4, 0);
    EXPECT_FALSE(table.contains(&late));
    table.add(receivers.front().get(), 16, 0);
    EXPECT_EQ(table.entries().front().code, 4) << "not even a new code for one already in it";
}

TEST(FlashService, AFailingReceiverIsUnregisteredAndTheOthersGoOn)
{
    // Throws on every call; the table drops it after its first call while later receivers in the
    // same tick still get their messages.
    class Failing : public FlashReceiver
    {
    public:
        int calls = 0;
        void flashMessage(qint32, qint32) override
        {
            ++calls;
            throw std::runtime_error("broken");
        }
    };
    FlashTable table;
    Failing failing;
    Recorder after;
    table.add(&failing, 1, 0);
    table.add(&after, 1, 0);
    // Three ticks, at 50, 100 and 150 ms.
    run(table, 50, 150, {&after});
    EXPECT_EQ(failing.calls, 1);
    EXPECT_FALSE(table.contains(&failing));
    EXPECT_EQ(after.messages.size(), 3);
}

TEST(FlashService, ReceiversMayLeaveAndJoinDuringATick)
{
    FlashTable table;
    Recorder first, second, joiner;
    // On its first message, first removes second, which comes after it, and adds joiner; the tick
    // in progress skips the removed entry and does not reach the new one.
    first.during = [&] {
        table.remove(&second);
        table.add(&joiner, 1, 0);
    };
    table.add(&first, 1, 0);
    table.add(&second, 1, 0);
    run(table, 50, 50, {&first, &second, &joiner});
    EXPECT_EQ(first.messages.size(), 1);
    EXPECT_TRUE(second.messages.isEmpty()) << "left before its turn";
    EXPECT_TRUE(joiner.messages.isEmpty()) << "joins with the next tick";
    first.during = nullptr;
    run(table, 100, 150, {&first, &joiner});
    EXPECT_EQ(joiner.messages.size(), 2);
}

TEST(FlashService, AReceiverLeavesTheTableWhenDestroyed)
{
    // FlashRegister uses the application-wide table; destroying the receiver takes it out, checked
    // afterwards by address alone.
    auto r = std::make_unique<Recorder>();
    FlashRegister(r.get(), 4);
    EXPECT_TRUE(flashTable().contains(r.get()));
    Recorder *gone = r.get();
    r.reset();
    EXPECT_FALSE(flashTable().contains(gone));
}

TEST(GaFlashTimer, OnlyOnePerApplication)
{
    ScriptedMessages messages;
    // Earlier tests may have left a timer alive, so the checks that need this to be the first
    // timer run only when the count started at 0.
    const int before = TGaFlashTimer::instances();
    TGaFlashTimer first;
    const bool firstActive = first.active();
    {
        TGaFlashTimer second;
        EXPECT_FALSE(second.active());
        EXPECT_FALSE(second.running()) << "stays inert";
    }
    if (before == 0) {
        EXPECT_TRUE(firstActive);
        EXPECT_TRUE(first.running());
        EXPECT_TRUE(first.GaInfo());
        ASSERT_EQ(messages.shown.size(), 1);
    }
    // Whichever timer was refused, the last shown message is that refusal, with an OK button only.
    const RecordedMessage &m = messages.shown.last();
    EXPECT_EQ(m.text, QStringLiteral("Only one TGaFlashTimer per Application!\rRemove it..."));
    EXPECT_EQ(m.title, QStringLiteral("Error Message"));
    EXPECT_EQ(m.buttons, MsgButtons::Ok);
    // The inner timer's destruction lowered the count again, leaving first as the only addition.
    EXPECT_EQ(TGaFlashTimer::instances(), before + 1);
}

TEST(GaFlashTimer, TicksDriveTheServiceEveryFiftyMilliseconds)
{
    // A second timer stays inert and never ticks, so this test needs to own the only one.
    if (TGaFlashTimer::instances() != 0)
        GTEST_SKIP() << "another flash timer drives the service";
    TGaFlashTimer timer;
    Recorder r;
    FlashRegister(&r, 1);
    // Ticks come from the event loop; wait for a few of them, whatever the machine's load.
    QElapsedTimer waited;
    waited.start();
    // Waits for three deliveries to the code 1 receiver or 20 s, blocking up to 100 ms per round
    // for events.
    while (r.messages.size() < 3 && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_GE(r.messages.size(), 3);
    // SetEnabled switches the timer's running state off and back on.
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.running());
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.running());
    EXPECT_EQ(timer.ThreadPriority(), Gauges::tpNormal);
    EXPECT_TRUE(timer.Threaded() && timer.SyncEvent());
}
