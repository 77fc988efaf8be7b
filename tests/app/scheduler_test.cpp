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
    int depth = 0;
    int maxDepth = 0;
    std::function<void()> duringCycle;

protected:
    void pollBusComponents() override
    {
        ++cycles;
        maxDepth = std::max(maxDepth, ++depth);
        const auto leave = qScopeGuard([this] { --depth; });
        if (duringCycle)
            duringCycle();
    }
};

class SchedulerTest : public ShellTest
{
protected:
    SchedulerTest() { runState().pageRunning = true; }

    bool idle()
    {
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
    EXPECT_EQ(clock.ticks, TPKIdle::IdleSleepMs);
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
    idle();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(runState().firstShowPending);

    form.hide();
    idle();
    idle();
    EXPECT_FALSE(form.isVisible());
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
    scheduler.Timer1Timer(nullptr);
    EXPECT_EQ(scheduler.cycles, 0);
    EXPECT_FALSE(scheduler.Timer1()->isActive());
}

TEST_F(SchedulerTest, NoCycleRunsInsideAnotherOne)
{
    int timer1Events = 0;
    QObject::connect(scheduler.Timer1(), &QTimer::timeout, [&] { ++timer1Events; });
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
    EXPECT_THROW(idle(), Exception);
    EXPECT_FALSE(scheduler.cycleRunning());
    scheduler.duringCycle = nullptr;
    idle();
    EXPECT_EQ(scheduler.cycles, 2);
}

TEST_F(SchedulerTest, ViewerMenuOpeningHandsOverToTimer1)
{
    runState() = RunState{};
    TViewerProgram program;
    ASSERT_TRUE(program.start({page(QStringLiteral("plain"))}));
    TPKIdle *running = Scheduler();
    ASSERT_NE(running, nullptr);
    QMenu *menu = program.viewForm()->PopupMenu1->menu();
    EXPECT_FALSE(running->Timer1()->isActive());
    menu->popup(QPoint(20, 20));
    EXPECT_TRUE(running->Timer1()->isActive());
    menu->close();
    // The idle handler takes over again.
    EXPECT_TRUE(waitFor([&] { return !running->Timer1()->isActive(); }));
}

} // namespace
