#pragma once

#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "bus/kivobus.h"
#include "core/runstate.h"
#include "support/testseams.h"

#include <QJsonObject>
#include <memory>
#include <vector>

// The simulated bus, counting port openings.
class CountingBus : public SimulatedBus
{
public:
    using SimulatedBus::SimulatedBus;
    int opens = 0;

    qint32 openPort(const QByteArray &portName, qint32 baud) override
    {
        ++opens;
        return SimulatedBus::openPort(portName, baud);
    }
};

// A running page's bus for the test's duration: the bus system on a counting simulated bus
// installed as KivoSystem(), PageRunning set, and bus components made and loaded on request.
// The run state and the installed system are restored afterwards.
class BusRig
{
public:
    explicit BusRig(const QJsonObject &image);
    ~BusRig();
    BusRig(const BusRig &) = delete;
    BusRig &operator=(const BusRig &) = delete;

    // A loaded bus component named name on port (its port opened).
    TKivoBus &addBus(const QString &name, TCommPort port, TComModeType mode = TComModeType::Direct);
    QList<TComponent *> busList() const;

    CountingBus driver;
    TKivoSystemType system;
    std::vector<std::unique_ptr<TKivoBus>> buses;

private:
    RunState m_savedState;
};
