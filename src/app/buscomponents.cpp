/*
 * Each of the first four functions casts the component to TKivoBus and acts only when the cast
 * succeeds, so any other component is passed over without effect; showCommSettings forwards the
 * list unfiltered to the dialog.
 */
#include "app/buscomponents.h"

#include "access/widgets/kivobusform.h"
#include "bus/commoverrides.h"
#include "bus/kivobus.h"
#include "core/runstate.h"

bool isBusComponent(const TComponent *component)
{
    return dynamic_cast<const TKivoBus *>(component) != nullptr;
}

void pollBusSources(TComponent *bus)
{
    if (auto *kivoBus = dynamic_cast<TKivoBus *>(bus))
        kivoBus->PollSources();
}

void applyCommandLineOverrides(TComponent *bus)
{
    // The overrides are read from the shared run state when this runs.
    if (auto *kivoBus = dynamic_cast<TKivoBus *>(bus))
        applyCommOverrides(*kivoBus, runState());
}

void reopenBusPort(TComponent *bus)
{
    if (auto *kivoBus = dynamic_cast<TKivoBus *>(bus))
        kivoBus->Reopen();
}

void showCommSettings(QWidget *owner, const QList<TComponent *> &busList)
{
    showKivoBusForm(owner, busList);
}
