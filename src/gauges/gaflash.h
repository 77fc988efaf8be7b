#pragma once

#include "gauges/gaugeenums.h"
#include "page/component.h"

#include <functional>
#include <memory>

class QTimer;

// The identification of the instrument library, shared by the flash timer, the clock and the
// focusable instruments. Its texts are published for the designer's inspector and never
// stored.
class TGaInfo : public TPersistent
{
    PAGE_CLASS

public:
    QString Library() const;
    QString Version() const;
    QString Copyright() const;
    QString EMail() const;
    QString Internet() const;
    // The texts are fixed; a value given is ignored.
    void SetText(const QString &) {}

    // The one instance, created on first use and freed with its last user.
    static std::shared_ptr<TGaInfo> shared();
};

// A timer component that ticks every 50 ms while it is enabled and has a tick handler.
//
// The ticks come from a timer of the user-interface thread. Threaded, SyncEvent and
// ThreadPriority are kept and stored for the pages that set them; whatever they say, the
// handler runs in the user-interface thread, which is what every instrument relies on.
class TGaFlash : public TComponent
{
    PAGE_CLASS

public:
    static constexpr int Interval = 50;
    using TickHandler = std::function<void(TGaFlash *sender)>;

    TGaFlash();
    ~TGaFlash() override;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    bool SyncEvent() const { return m_syncEvent; }
    void SetSyncEvent(bool on) { m_syncEvent = on; }
    bool Threaded() const { return m_threaded; }
    void SetThreaded(bool on);
    qint32 ThreadPriority() const { return m_threadPriority; }
    void SetThreadPriority(qint32 priority);

    // A change between a handler and none starts or stops the timer.
    void setTickHandler(TickHandler handler);
    bool running() const;

    // One tick: the handler with this component as sender, when enabled, not being destroyed
    // and a handler is set. An exception from the handler is shown like any unhandled one.
    void tick();

private:
    void configure();

    bool m_enabled = true;
    bool m_syncEvent = true;
    bool m_threaded = true;
    qint32 m_threadPriority = Gauges::tpNormal;
    TickHandler m_handler;
    std::unique_ptr<QTimer> m_timer;
};

// The component that turns the ticks into flash messages for the registered instruments
// (FlashRegister). One per application: the viewer window owns it; a further one shows
// "Only one TGaFlashTimer per Application!" and stays inert.
class TGaFlashTimer : public TGaFlash
{
    PAGE_CLASS

public:
    TGaFlashTimer();
    ~TGaFlashTimer() override;

    TGaInfo *GaInfo() const { return m_info.get(); }
    // This instance drives the flash service.
    bool active() const { return m_active; }

    // The number of flash timers that exist.
    static int instances();

private:
    std::shared_ptr<TGaInfo> m_info;
    bool m_active = false;
};
