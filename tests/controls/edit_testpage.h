#pragma once

#include "access/kivosystem.h"
#include "access/simulatedbus.h"
#include "app/kivoform.h"
#include "core/runstate.h"
#include "support/testseams.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

class QWidget;
class TKivoBus;

// The application object, fonts and page classes the edit tests need; made once.
void ensureEditTestApplication();

// The bus image of the edit tests. Module 0.1 (RAM): 10 = 0x1234 with memory texts, 11 = 0xFFFF,
// 12 = 215, 13 = 15, 20/21 = 0xFFFF/0xFFF1 (32-bit -15), 30 = 0x0006, 31 = 0x5123; EEPROM 300 =
// 700. Module 0.2: silent.
extern const char *const EditTestImage;

// A page of bound controls running on a simulated bus: the bus system installed as KivoSystem(),
// PageRunning set, the page read from its text form the way the viewer reads it, with a bus
// component KivoBus1 (COM1) stored after the controls. The run state and the installed system are
// restored afterwards.
class EditPage
{
public:
    explicit EditPage(const char *imageJson = EditTestImage);
    ~EditPage();
    EditPage(const EditPage &) = delete;
    EditPage &operator=(const EditPage &) = delete;

    // Reads a form holding controls (object records, indented by two); false when the reader
    // reported anything (see readErrors).
    bool load(const QByteArray &controls);
    // Poll cycles as the scheduler runs them: one bus system step, then the bus's poll step.
    void cycle(int steps = 1);
    // Cycles until every standing request has been answered and reported.
    void settle() { cycle(40); }
    // Shows the form and puts the focus on widget.
    void focus(QWidget *widget);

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
