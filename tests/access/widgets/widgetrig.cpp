#include "widgetrig.h"

#include "access/systeminstance.h"
#include "core/qtenv.h"

#include <QApplication>

void ensureWidgetApplication()
{
    if (QCoreApplication::instance())
        return;
    prepareQtEnvironment(true);
    static int argc = 1;
    static char name[] = "test_access_widgets";
    static char *argv[] = {name, nullptr};
    // Lives until the program ends: widgets of later tests need it too.
    new QApplication(argc, argv);
}

BusRig::BusRig(const QJsonObject &image)
    : driver(image)
    , system(driver)
    , m_savedState(runState())
{
    ensureWidgetApplication();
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
