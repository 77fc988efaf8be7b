/*
 * Implements the library identification object, the ticking component and the flash timer that
 * drives the flash service. TGaFlash owns a QTimer whose timeouts call tick(), and tick() runs the
 * installed handler. configure() is the one place that starts or stops that timer, and it looks
 * only at the enabled flag and whether a handler is set. TGaFlashTimer installs a handler that
 * passes the clock's tick count to the flash table on each tick. A file-wide count of flash timers
 * lets only the first one take that handler.
 */
#include "gauges/gaflash.h"

#include "core/clock.h"
#include "core/exception.h"
#include "core/messages.h"
#include "gauges/flashservice.h"
#include "page/classinfo.h"

#include <QTimer>

using namespace Gauges;

namespace {

// Incremented by every TGaFlashTimer constructor and decremented by every destructor, whether or
// not that instance became active.
int flashTimerCount = 0;

} // namespace

// --- TGaInfo --------------------------------------------------------------------------------

const ClassInfo &TGaInfo::staticClassInfo()
{
    using C = TGaInfo;
    // All five texts share SetText, which discards its value, so the properties can be shown but
    // not changed.
    static const ClassInfo info = ClassBuilder<C, TPersistent>("TGaInfo")
                                      .string("Library", &C::Library, &C::SetText)
                                      .string("Version", &C::Version, &C::SetText)
                                      .string("Copyright", &C::Copyright, &C::SetText)
                                      .string("EMail", &C::EMail, &C::SetText)
                                      .string("Internet", &C::Internet, &C::SetText)
                                      .build();
    return info;
}

QString TGaInfo::Library() const
{
    return QStringLiteral("Pano instrument library");
}

QString TGaInfo::Version() const
{
    return QStringLiteral("3.1");
}

QString TGaInfo::Copyright() const
{
    return QStringLiteral("Copyright (c) the Pano Viewer developers");
}

QString TGaInfo::EMail() const
{
    return QStringLiteral("instruments@pano.example");
}

QString TGaInfo::Internet() const
{
    return QStringLiteral("https://pano.example/instruments");
}

std::shared_ptr<TGaInfo> TGaInfo::shared()
{
    // Holds the instance only weakly, so the object is freed when its last user lets go, and the
    // next call creates a fresh one.
    static std::weak_ptr<TGaInfo> instance;
    std::shared_ptr<TGaInfo> info = instance.lock();
    if (!info) {
        info = std::make_shared<TGaInfo>();
        instance = info;
    }
    return info;
}

// --- TGaFlash -------------------------------------------------------------------------------

const ClassInfo &TGaFlash::staticClassInfo()
{
    using C = TGaFlash;
    // The defaults given here match the member initialisers, true for the three flags and tpNormal
    // for the priority.
    static const ClassInfo info =
        ClassBuilder<C, TComponent>("TGaFlash")
            .boolean("Enabled", &C::Enabled, &C::SetEnabled, true)
            .boolean("SyncEvent", &C::SyncEvent, &C::SetSyncEvent, true)
            .boolean("Threaded", &C::Threaded, &C::SetThreaded, true)
            .enumeration("ThreadPriority", threadPriorityEnum(), &C::ThreadPriority,
                         &C::SetThreadPriority, tpNormal)
            .build();
    return info;
}

TGaFlash::TGaFlash()
    : m_timer(std::make_unique<QTimer>())
{
    m_timer->setInterval(Interval);
    // The lambda captures this. The connection lives only as long as m_timer, which this object
    // owns.
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { tick(); });
}

TGaFlash::~TGaFlash()
{
    // tick() checks this flag as well as the handler, so no handler runs once destruction has
    // begun.
    setStateFlag(Destroying, true);
    m_enabled = false;
    m_handler = nullptr;
    m_timer->stop();
}

void TGaFlash::configure()
{
    // Threaded and ThreadPriority play no part in this rule. Their setters only apply it again.
    if (m_enabled && m_handler)
        m_timer->start();
    else
        m_timer->stop();
}

void TGaFlash::SetEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    configure();
}

void TGaFlash::SetThreaded(bool on)
{
    if (on == m_threaded)
        return;
    m_threaded = on;
    configure();
}

void TGaFlash::SetThreadPriority(qint32 priority)
{
    if (priority == m_threadPriority)
        return;
    m_threadPriority = priority;
    configure();
}

void TGaFlash::setTickHandler(TickHandler handler)
{
    // Only a change between having a handler and having none counts. Replacing one handler by
    // another leaves the timer as it is.
    const bool changed = bool(handler) != bool(m_handler);
    m_handler = std::move(handler);
    if (changed)
        configure();
}

bool TGaFlash::running() const
{
    return m_timer->isActive();
}

void TGaFlash::tick()
{
    if (!m_enabled || isDestroying() || !m_handler)
        return;
    try {
        m_handler(this);
    } catch (const Exception &e) {
        showMessage(MsgKind::Error, e.message());
    } catch (const std::exception &e) {
        showMessage(MsgKind::Error, QString::fromLocal8Bit(e.what()));
    }
}

// --- TGaFlashTimer --------------------------------------------------------------------------

const ClassInfo &TGaFlashTimer::staticClassInfo()
{
    using C = TGaFlashTimer;
    static const ClassInfo info = ClassBuilder<C, TGaFlash>("TGaFlashTimer")
                                      .object("GaInfo", &C::GaInfo)
                                      .storedIf([](const C &) { return false; })
                                      .build();
    return info;
}

TGaFlashTimer::TGaFlashTimer()
{
    // The count is raised before the check, so it includes this instance. For example, a second
    // timer raises it to 2 and stays inert. If the first is then destroyed, the count drops to 1,
    // but the second still has no handler.
    ++flashTimerCount;
    if (flashTimerCount > 1) {
        showMessage(MsgKind::Error,
                    QStringLiteral("Only one TGaFlashTimer per Application!\rRemove it..."),
                    MsgButtons::Ok, QStringLiteral("Error Message"));
        return;
    }
    m_active = true;
    m_info = TGaInfo::shared();
    // The sender is ignored. Each tick passes the clock's tick count, in milliseconds, to the
    // flash table.
    setTickHandler([](TGaFlash *) { flashTable().tick(Clock::instance().tickCount()); });
}

TGaFlashTimer::~TGaFlashTimer()
{
    --flashTimerCount;
}

int TGaFlashTimer::instances()
{
    return flashTimerCount;
}
