#pragma once

#include <QList>

class TComponent;
class QWidget;

// Where the viewer shell meets the page's bus components: the only places of the shell that
// know the bus component class.

// True for a bus component of a page (a TKivoBus or a class derived from it).
bool isBusComponent(const TComponent *component);

// The per-bus step of a poll cycle: the bus asks each of its sources to poll.
void pollBusSources(TComponent *bus);

// Applies the command-line overrides (runState().overrides) to the page's one bus component,
// re-opens its port and flushes the port's standing requests.
void applyCommandLineOverrides(TComponent *bus);

// Opens the bus component's port with its own settings (the component's Reopen).
void reopenBusPort(TComponent *bus);

// The communication settings dialog for the page's bus components, owned by owner, shown
// modally.
void showCommSettings(QWidget *owner, const QList<TComponent *> &busList);
