/*
 * Drives the idle scheduler TPKIdle directly, through a subclass that counts cycles and tracks how
 * deeply they nest, to check how cycles are shared between the idle handler and Timer1. idle()
 * calls IdleProc as an idle handler would and returns its done flag. ProcessWMEnterIdle hands the
 * cycles to Timer1 while a page runs, and Timer1Timer runs one cycle. Several tests run a modal
 * loop inside a cycle and require maxDepth 1, so a cycle never starts inside another.
 */
#include "app/kivoform.h"
#include "app/pkidle.h"
#include "app/startup.h"
#include "app/viewform.h"
#include "apptestutil.h"
#include "core/exception.h"
#include "core/runstate.h"
#include "toolkit/menus.h"

#include <QEventLoop>
#include <QMenu>
#include <QTimer>

namespace {

// Counts its cycles and how deeply they nest; duringCycle runs inside each cycle.
class CountingScheduler : public TPKIdle
{
public:
    int cycles = 0;
    // Current nesting of cycles; maxDepth keeps its peak, which the tests require to stay 1.
    int depth = 0;
    int maxDepth = 0;
    // Called inside each cycle after the counters are raised; tests use it to throw or to run a
    // nested event loop.
    std::function<void()> duringCycle;

protected:
    void pollBusComponents() override
    {
        ++cycles;
        // Depth is raised before duringCycle runs, so a cycle started from inside it would push
        // maxDepth to 2.
        maxDepth = std::max(maxDepth, ++depth);
        // The guard lowers depth even when duringCycle throws, so the next cycle again runs at
        // depth 1.
        const auto leave = qScopeGuard([this] { --depth; });
        if (duringCycle)
            duringCycle();
    }
};

class SchedulerTest : public ShellTest
{
protected:
    // Every test starts with a page marked running, since ProcessWMEnterIdle and Timer1Timer only
    // run cycles then.
    SchedulerTest() { runState().pageRunning = true; }

    bool idle()
    {
        // Starts true so the test can see whether IdleProc clears it; false means the scheduler
        // asks to be called again.
        bool done = true;
        scheduler.IdleProc(nullptr, done);
        return done;
    }

    CountingScheduler scheduler;
};

TEST_F(SchedulerTest, IdleRunsOneCycleSleepsAndAsksToBeCalledAgain)
{
    scheduler.Timer1()->start();
    EXPECT_FALSE(idle());
    EXPECT_EQ(scheduler.cycles, 1);
    // An idle cycle sleeps IdleSleepMs on the fixture's clock, while a Timer1 cycle leaves the
    // clock at 0.
    EXPECT_EQ(clock.ticks, TPKIdle::IdleSleepMs);
    // The idle cycle switches Timer1 off, so Timer1 and the idle handler do not both drive cycles.
    EXPECT_FALSE(scheduler.Timer1()->isActive());
}

TEST_F(SchedulerTest, FieldsStartEmptyWithTimer1Off)
{
    EXPECT_FALSE(scheduler.Timer1()->isActive());
    EXPECT_EQ(scheduler.Timer1()->interval(), 50);
    EXPECT_TRUE(scheduler.KivoBusList.isEmpty());
    EXPECT_TRUE(scheduler.KivoFormList.isEmpty());
    EXPECT_EQ(scheduler.FRunForm, nullptr);
    EXPECT_EQ(scheduler.FActiveForm, nullptr);
}

TEST_F(SchedulerTest, PageComesToTheFrontOnceAtTheFirstIdleMoment)
{
    TKIVOForm form;
    scheduler.FRunForm = &form;
    runState().firstShowPending = true;
    // With firstShowPending set, the first idle call shows the run form and clears the flag; later
    // calls leave a hidden form hidden.
    idle();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(runState().firstShowPending);

    form.hide();
    idle();
    idle();
    EXPECT_FALSE(form.isVisible());
    // Unhooked before form goes out of scope, so the scheduler keeps no pointer to a destroyed
    // form.
    scheduler.FRunForm = nullptr;
}

TEST_F(SchedulerTest, EnterIdleSwitchesTimer1OnOnlyWhileAPageRuns)
{
    runState().pageRunning = false;
    scheduler.ProcessWMEnterIdle();
    EXPECT_FALSE(scheduler.Timer1()->isActive());
    runState().pageRunning = true;
    scheduler.ProcessWMEnterIdle();
    EXPECT_TRUE(scheduler.Timer1()->isActive());
}

TEST_F(SchedulerTest, Timer1RunsACycleAndStaysOn)
{
    scheduler.ProcessWMEnterIdle();
    scheduler.Timer1Timer(nullptr);
    EXPECT_EQ(scheduler.cycles, 1);
    EXPECT_TRUE(scheduler.Timer1()->isActive());
    EXPECT_EQ(clock.ticks, 0);
}

TEST_F(SchedulerTest, LateTimerEventAfterThePageClosedOnlyStopsTheTimer)
{
    scheduler.ProcessWMEnterIdle();
    runState().pageRunning = false;
    // With pageRunning false, a Timer1 event runs no cycle and switches the timer off.
    scheduler.Timer1Timer(nullptr);
    EXPECT_EQ(scheduler.cycles, 0);
    EXPECT_FALSE(scheduler.Timer1()->isActive());
}

TEST_F(SchedulerTest, NoCycleRunsInsideAnotherOne)
{
    int timer1Events = 0;
    QObject::connect(scheduler.Timer1(), &QTimer::timeout, [&] { ++timer1Events; });
    // Only the first cycle waits; Timer1 fires during its loop, counted by timer1Events, but must
    // not start a second cycle, so cycles stays 1 until the loop ends.
    scheduler.duringCycle = [&] {
        if (scheduler.cycles > 1)
            return;
        // A cycle that waits in a modal loop, as a message box of the bus would.
        scheduler.ProcessWMEnterIdle();
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(scheduler.cycles, 1);
    };
    scheduler.startIdleHandling();
    // Reaching three cycles shows the scheduler goes on after the nested loop returns.
    EXPECT_TRUE(waitFor([&] { return scheduler.cycles >= 3; }));
    EXPECT_GE(timer1Events, 1);
    EXPECT_EQ(scheduler.maxDepth, 1);
}

TEST_F(SchedulerTest, CyclesGoOnWhileAPopupMenuIsOpen)
{
    scheduler.startIdleHandling();
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    QTimer::singleShot(300, &menu, &QMenu::close);
    int cyclesInMenu = 0;
    // Stores minus the count at opening; adding the count at closing gives the cycles run while
    // the menu was open, such as -4 + 12 = 8.
    QObject::connect(&menu, &QMenu::aboutToShow, [&] { cyclesInMenu = -scheduler.cycles; });
    menu.exec(QPoint(20, 20));
    cyclesInMenu += scheduler.cycles;
    // At least one cycle every 50 ms would be 6.
    EXPECT_GE(cyclesInMenu, 6);
    EXPECT_EQ(scheduler.maxDepth, 1);
}

TEST_F(SchedulerTest, CycleEndedByAnExceptionLeavesTheSchedulerWorking)
{
    scheduler.duringCycle = [] { throw Exception(QStringLiteral("bus step failed")); };
    EXPECT_NO_THROW(idle());
    // IdleProc catches the exception and shows its text as the only message.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("bus step failed")});
    EXPECT_FALSE(scheduler.cycleRunning());
    // The sleep still follows a failed cycle, and the next idle call runs a normal one.
    EXPECT_EQ(clock.ticks, TPKIdle::IdleSleepMs);
    scheduler.duringCycle = nullptr;
    idle();
    EXPECT_EQ(scheduler.cycles, 2);
}

// The messages logged in one category while it lives.
class LogCapture
{
public:
    explicit LogCapture(const char *category)
    {
        // The handler is a captureless lambda and reaches this object only through the statics, so
        // only one LogCapture may be alive at a time.
        s_category = category;
        s_lines = &lines;
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &context, const QString &message) {
                // Messages without a category or in another one are dropped, not passed on to the
                // previous handler.
                if (context.category && qstrcmp(context.category, s_category) == 0)
                    s_lines->append(message);
            });
    }
    // Restores the handler that was installed before this capture.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines;

private:
    static inline const char *s_category = nullptr;
    static inline QStringList *s_lines = nullptr;
    QtMessageHandler m_previous;
};

TEST_F(SchedulerTest, ACycleFailingEveryTimeShowsOneMessageAtATime)
{
    scheduler.duringCycle = [] { throw Exception(QStringLiteral("bus step failed")); };
    int open = 0;
    int mostOpen = 0;
    int cyclesWhileOpen = 0;
    // Called while each message box is shown; open counts the boxes shown at the same time.
    messages.whileShown = [&] {
        mostOpen = std::max(mostOpen, ++open);
        // The box's own loop, in which the viewer window hands the cycles over to Timer1. A
        // pile-up of boxes ends after a few.
        if (open < 4) {
            scheduler.ProcessWMEnterIdle();
            const int from = scheduler.cycles;
            waitFor([&] { return scheduler.cycles >= from + 3; });
            cyclesWhileOpen += scheduler.cycles - from;
        }
        --open;
    };
    const LogCapture log("kivo.app");
    scheduler.startIdleHandling();
    // At least two boxes and none open: the failing cycles went on after the first box closed.
    EXPECT_TRUE(waitFor([&] { return messages.shown.size() >= 2 && open == 0; }));
    // Both are stopped so that no cycle runs after the lambdas and their captured locals are gone.
    scheduler.stopIdleHandling();
    scheduler.Timer1()->stop();

    // Cycles kept failing while the box was open, yet no second box opened over it.
    EXPECT_EQ(mostOpen, 1);
    EXPECT_EQ(messages.shown.value(0).kind, MsgKind::Error);
    EXPECT_EQ(messages.shown.value(0).text, QStringLiteral("bus step failed"));
    EXPECT_GE(cyclesWhileOpen, 3) << "the page stays live while the message is open";
    // Failures while the box was open still reach the log in the kivo.app category.
    EXPECT_GE(log.lines.filter(QStringLiteral("bus step failed")).size(), 3)
        << log.lines.join(u'\n').toStdString();
    EXPECT_EQ(scheduler.maxDepth, 1);
}

TEST_F(SchedulerTest, ViewerMenuOpeningHandsOverToTimer1)
{
    // The fixture marked a page running; the real program must start from a fresh state.
    runState() = RunState{};
    TViewerProgram program;
    ASSERT_TRUE(program.start({page(QStringLiteral("plain"))}));
    TPKIdle *running = Scheduler();
    ASSERT_NE(running, nullptr);
    QMenu *menu = program.viewForm()->PopupMenu1->menu();
    EXPECT_FALSE(running->Timer1()->isActive());
    // Opening the viewer's popup menu hands the cycles over to Timer1.
    menu->popup(QPoint(20, 20));
    EXPECT_TRUE(running->Timer1()->isActive());
    menu->close();
    // The idle handler takes over again.
    EXPECT_TRUE(waitFor([&] { return !running->Timer1()->isActive(); }));
}

} // namespace
