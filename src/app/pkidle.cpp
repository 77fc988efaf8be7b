#include "app/pkidle.h"

#include "access/kivosystem.h"
#include "access/systeminstance.h"
#include "app/buscomponents.h"
#include "app/kivoform.h"
#include "core/clock.h"
#include "core/exception.h"
#include "core/logging.h"
#include "core/messages.h"
#include "core/runstate.h"

#include <QScopeGuard>
#include <QTimer>

namespace {
TPKIdle *installedScheduler = nullptr;

// Marks a cycle as running for as long as it lives, also when the cycle ends by an exception.
class CycleScope
{
public:
    CycleScope(bool &running, QTimer &idleTimer)
        : m_running(running)
        , m_idleTimer(idleTimer)
        , m_idleWasActive(idleTimer.isActive())
    {
        m_running = true;
        // Modal loops opened inside the cycle would only find the cycle running; without the
        // idle ticks they wait for input instead of spinning.
        m_idleTimer.stop();
    }
    ~CycleScope()
    {
        m_running = false;
        if (m_idleWasActive)
            m_idleTimer.start();
    }
    CycleScope(const CycleScope &) = delete;
    CycleScope &operator=(const CycleScope &) = delete;

private:
    bool &m_running;
    QTimer &m_idleTimer;
    bool m_idleWasActive;
};
} // namespace

TPKIdle *Scheduler()
{
    return installedScheduler;
}

void setScheduler(TPKIdle *scheduler)
{
    installedScheduler = scheduler;
}

TPKIdle::TPKIdle()
    : m_timer1(std::make_unique<QTimer>())
    , m_idleTimer(std::make_unique<QTimer>())
{
    KivoFormList.reserve(5);
    KivoBusList.reserve(2);
    m_timer1->setInterval(Timer1Interval);
    QObject::connect(m_timer1.get(), &QTimer::timeout, m_timer1.get(),
                     [this] { Timer1Timer(m_timer1.get()); });
    m_idleTimer->setInterval(0);
    QObject::connect(m_idleTimer.get(), &QTimer::timeout, m_idleTimer.get(),
                     [this] { idleTimeout(); });
}

TPKIdle::~TPKIdle()
{
    if (installedScheduler == this)
        installedScheduler = nullptr;
}

void TPKIdle::startIdleHandling()
{
    m_idleTimer->start();
}

void TPKIdle::stopIdleHandling()
{
    m_idleTimer->stop();
}

void TPKIdle::idleTimeout()
{
    bool done = false;
    IdleProc(m_idleTimer.get(), done);
}

void TPKIdle::IdleProc(QObject *, bool &done)
{
    done = false;
    if (m_cycleRunning)
        return;
    m_timer1->stop();
    runCycle();
    Clock::instance().sleep(IdleSleepMs);
    if (runState().firstShowPending) {
        runState().firstShowPending = false;
        bringPageToFront();
    }
}

void TPKIdle::ProcessWMEnterIdle()
{
    if (runState().pageRunning && !m_timer1->isActive())
        m_timer1->start();
}

void TPKIdle::Timer1Timer(QObject *)
{
    if (m_timer1->isActive() && runState().pageRunning) {
        m_timer1->stop();
        runCycle();
        m_timer1->start();
    } else {
        m_timer1->stop();
    }
}

void TPKIdle::runCycle()
{
    try {
        pollCycle();
    } catch (const Exception &e) {
        reportFailedCycle(e.message());
    } catch (const std::exception &e) {
        reportFailedCycle(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportFailedCycle(QStringLiteral("Unknown exception"));
    }
}

void TPKIdle::reportFailedCycle(const QString &message)
{
    // The box's own loop goes on running cycles; one that fails in every cycle would open a
    // box inside the box without end.
    if (m_failureShown) {
        qCWarning(lcApp) << "poll cycle failed while a failure is shown:" << message;
        return;
    }
    m_failureShown = true;
    const auto shown = qScopeGuard([this] { m_failureShown = false; });
    showMessage(MsgKind::Error, message, MsgButtons::Ok);
}

void TPKIdle::pollCycle()
{
    if (m_cycleRunning)
        return;
    const CycleScope scope(m_cycleRunning, *m_idleTimer);
    if (TKivoSystemType *system = KivoSystem())
        system->Handle();
    pollBusComponents();
}

void TPKIdle::pollBusComponents()
{
    // A copy: a bus that opens a dialog may see the page closed before its step returns.
    const QList<TComponent *> buses = KivoBusList;
    for (TComponent *bus : buses) {
        if (KivoBusList.contains(bus))
            pollBusSources(bus);
    }
}

void TPKIdle::bringPageToFront()
{
    if (!FRunForm)
        return;
    FRunForm->show();
    FRunForm->raise();
    FRunForm->activateWindow();
}
