#pragma once

#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "app/kivoform.h"
#include "core/runstate.h"
#include "support/testseams.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>

class TKivoBus;

// The widget tests need an application object; the test program's main makes none.
void ensureWidgetApplication();

// A page of the module controls running on a simulated bus: the bus system installed as
// KivoSystem(), PageRunning set, the page read from its text form the way the viewer reads it.
// The run state and the installed system are restored afterwards.
class ModulePage
{
public:
    explicit ModulePage(const char *imageJson);
    ~ModulePage();
    ModulePage(const ModulePage &) = delete;
    ModulePage &operator=(const ModulePage &) = delete;

    // Reads a form holding controls (the text between the form's properties and its "end");
    // false when the reader reported anything (see messages).
    bool load(const QByteArray &controls);
    // Poll cycles as the scheduler runs them: one bus system step, then every bus's poll step.
    void cycle(int steps = 1);

    template<class T> T *find(const char *name) const
    {
        return dynamic_cast<T *>(form->FindComponent(QString::fromLatin1(name)));
    }
    TKivoBus &bus() const;

    ScriptedMessages shownMessages;
    ManualClock clock;
    SimulatedBus driver;
    TKivoSystemType system;
    std::unique_ptr<TKIVOForm> form;
    QStringList messages;

private:
    RunState m_savedState;
};

// A heat-meter record of length bytes, zero except at the given positions.
QByteArray heatRecord(int length, std::initializer_list<std::pair<int, quint8>> bytes);
// An 820 record: every position the digit "0" except the given digits (0-15) at theirs.
QByteArray heatRecord820(std::initializer_list<std::pair<int, int>> digits);
