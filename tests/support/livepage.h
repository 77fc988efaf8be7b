#pragma once

#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "core/runstate.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

class ClassRegistry;
class TComponent;
class TKivoBus;

// A page running on a bus for the test's duration: the bus system on the driver installed as
// KivoSystem(), PageRunning set, a page read from its text form (load) and polled the way the
// scheduler polls it (cycle). On destruction the page goes first (its bus components close
// their ports), then the installed system and the run state are restored.
//
// The page installs no other seam: a test declares the ScriptedMessages or ManualClock it needs
// before the page, so that they outlive it.
class LivePage
{
public:
    // On the simulated bus of a bus image (JSON text).
    explicit LivePage(const char *imageJson = "{}");
    // On a driver of the test's own; netClients makes the network clients of Net ports.
    explicit LivePage(BusDriver &driver, NetClientFactory netClients = {});
    ~LivePage();
    LivePage(const LivePage &) = delete;
    LivePage &operator=(const LivePage &) = delete;

    // Reads the page of text with the classes of registry (the program's registry when none is
    // given), the way the viewer reads a page file; false when there is no page or the reader
    // reported anything (see readErrors).
    bool load(const QByteArray &text, const ClassRegistry *registry = nullptr);

    // steps poll cycles as the scheduler runs them: one bus system step, then the poll step of
    // every bus component of the page.
    void cycle(int steps = 1);
    // The same with one bus component, which need not be on the page.
    void cycle(TKivoBus &bus, int steps = 1);
    // Cycles until every standing request has been answered and reported.
    void settle() { cycle(40); }

    template<class T> T *find(const char *name) const
    {
        return root ? dynamic_cast<T *>(findComponent(name)) : nullptr;
    }
    // The page's root as a T (the page form), or nullptr.
    template<class T> T *form() const { return dynamic_cast<T *>(root.get()); }
    // The page's bus component KivoBus1.
    TKivoBus &bus() const;

    // The simulated bus the page runs on, unless the test brought a driver of its own.
    SimulatedBus driver;
    TKivoSystemType system;
    std::unique_ptr<TComponent> root;
    QStringList readErrors;

private:
    TComponent *findComponent(const char *name) const;

    RunState m_savedState;
};
