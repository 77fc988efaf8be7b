#pragma once

#include <QList>
#include <QString>
#include <memory>

class QObject;
class QTimer;
class TComponent;
class TKIVOForm;

// The run-time scheduler: drives all bus traffic from the user-interface thread. Whenever the
// application is idle it runs one poll cycle (the bus system's next request, then every bus
// component polls its sources) and sleeps 5 ms. While a modal loop holds the thread (an open
// menu, a message box) the cycles go on: the idle handler keeps running inside Qt's nested
// loops, and Timer1 runs them at 50 ms once ProcessWMEnterIdle has switched it on.
//
// A cycle never runs inside another one: a modal loop opened by a cycle (a message of the bus
// system, a modem dialogue) neither starts a cycle from the idle handler nor from Timer1.
//
// An exception that ends a cycle is shown the way the application shows any exception (an
// error box with its message), after the cycle is over, so the page stays live behind the box.
// While that box is open, a further failing cycle is logged in kivo.app instead: one box at a
// time.
class TPKIdle
{
public:
    static constexpr int Timer1Interval = 50;
    static constexpr int IdleSleepMs = 5;

    TPKIdle();
    virtual ~TPKIdle();
    TPKIdle(const TPKIdle &) = delete;
    TPKIdle &operator=(const TPKIdle &) = delete;

    // The published fields. The lists refer to components they do not own.
    QTimer *Timer1() const { return m_timer1.get(); }
    QList<TKIVOForm *> KivoFormList;
    QList<TComponent *> KivoBusList;
    TKIVOForm *FActiveForm = nullptr;
    // The open page form; nil when no page is open.
    TKIVOForm *FRunForm = nullptr;

    // The application's idle handler: one cycle, 5 ms of sleep, and at the first idle moment
    // after start-up the page form comes to the front. done is left false so that it is
    // called again as soon as the application is idle.
    void IdleProc(QObject *sender, bool &done);
    // A foreign modal loop waits for input: the 50 ms timer takes over while a page runs.
    void ProcessWMEnterIdle();
    void Timer1Timer(QObject *sender);

    // Hooks IdleProc to the application's idle time.
    void startIdleHandling();
    void stopIdleHandling();

    bool cycleRunning() const { return m_cycleRunning; }

protected:
    // The per-bus step of a cycle: every bus component of KivoBusList polls its sources.
    virtual void pollBusComponents();

private:
    // One cycle, whose exception is shown (or logged while an earlier one is shown).
    void runCycle();
    void reportFailedCycle(const QString &message);
    void pollCycle();
    void idleTimeout();
    void bringPageToFront();

    std::unique_ptr<QTimer> m_timer1;
    // A zero-interval timer fires whenever the event queue has been worked off: Qt's idle time.
    std::unique_ptr<QTimer> m_idleTimer;
    bool m_cycleRunning = false;
    bool m_failureShown = false;
};

// The one scheduler, owned by the viewer window; nullptr before it exists.
TPKIdle *Scheduler();
void setScheduler(TPKIdle *scheduler);
