#pragma once

#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "app/kivoform.h"
#include "core/runstate.h"
#include "support/testseams.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

class TKivoBus;

// A page of instruments running on a simulated bus: the bus system installed as KivoSystem(),
// PageRunning set, the page read from its text form the way the viewer reads it, with a bus
// component KivoBus1 (COM1) stored after the instruments. The run state and the installed
// system are restored afterwards.
class InstrumentPage
{
public:
    explicit InstrumentPage(const char *imageJson);
    ~InstrumentPage();
    InstrumentPage(const InstrumentPage &) = delete;
    InstrumentPage &operator=(const InstrumentPage &) = delete;

    // Reads a form holding instruments (object records, indented by two); false when the
    // reader reported anything (see readErrors).
    bool load(const QByteArray &instruments);
    // Reads a whole page text; false when the reader reported anything.
    bool loadPage(const QByteArray &text);
    // Poll cycles as the scheduler runs them: one bus system step, then the bus's poll step.
    void cycle(int steps = 1);
    // Cycles until every standing request has been answered and reported.
    void settle() { cycle(40); }

    template<class T> T *find(const char *name) const
    {
        return dynamic_cast<T *>(form->FindComponent(QString::fromLatin1(name)));
    }
    TKivoBus &bus() const;

    ScriptedMessages shown;
    SimulatedBus driver;
    TKivoSystemType system;
    std::unique_ptr<TKIVOForm> form;
    QStringList readErrors;

private:
    RunState m_savedState;
};

// The colour of a picture's pixel as a page colour (0x00BBGGRR).
qint32 pageColorAt(const QImage &image, int x, int y);
