/*
 * Sets up and tears down the rig. The constructor installs the bus system on the counting driver
 * and marks the page as running, after saving the run state. The destructor removes the buses
 * first, then the system, and finally restores that saved state.
 */
#include "widgetrig.h"

#include "access/systeminstance.h"

BusRig::BusRig(const QJsonObject &image)
    : driver(image)
    , system(driver)
    , m_savedState(runState())
{
    setKivoSystem(&system);
    runState().pageRunning = true;
}

BusRig::~BusRig()
{
    // The components close their ports while the bus system is still there.
    buses.clear();
    TKivoBus::setModemDialer({});
    setKivoSystem(nullptr);
    runState() = m_savedState;
}

TKivoBus &BusRig::addBus(const QString &name, TCommPort port, TComModeType mode)
{
    auto bus = std::make_unique<TKivoBus>();
    bus->SetName(name);
    bus->SetCommPort(port);
    bus->SetComMode(mode);
    // Loaded() opens the bus's port, which adds one to driver.opens.
    bus->Loaded();
    buses.push_back(std::move(bus));
    return *buses.back();
}

QList<TComponent *> BusRig::busList() const
{
    QList<TComponent *> list;
    for (const auto &bus : buses)
        list.append(bus.get());
    return list;
}
