#pragma once

#include <QList>

class TComponent;
class QWidget;

// Where the viewer shell meets the page's bus components. The bus component class (TKivoBus)
// is not part of the shell; until it exists these are the only places that touch one, so that
// wiring it in changes this file pair and nothing else.

// True for a bus component of a page (a TKivoBus or a class derived from it).
bool isBusComponent(const TComponent *component);

// The per-bus step of a poll cycle: the bus asks each of its sources to poll.
// Does nothing until the bus component exists.
void pollBusSources(TComponent *bus);

// Applies the command-line overrides (runState().overrides) to the page's one bus component,
// re-opens its port and flushes the port's standing requests.
// Does nothing until the bus component exists.
void applyCommandLineOverrides(TComponent *bus);

// The communication settings dialog for the page's bus components, owned by owner.
// Shows nothing until the dialog exists.
void showCommSettings(QWidget *owner, const QList<TComponent *> &busList);
