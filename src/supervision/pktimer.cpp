/*
 * Backs the schedule button: the table name goes to the bound TKivoTimeChannel source, which loads
 * its schedule points when the page is loaded while running and again on ReloadTimerPoints. A
 * click opens the schedule editor on the table, read-only when ReadOnly is set.
 */
#include "supervision/pktimer.h"

#include "bus/bindingproperties.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/runstate.h"
#include "page/classinfo.h"
#include "supervision/localtable.h"
#include "supervision/pointeditors.h"

const ClassInfo &TPKTimer::staticClassInfo()
{
    using C = TPKTimer;
    // No property has a declared default: a page stores every one.
    static const ClassInfo info = [] {
        ClassBuilder<C, TPKButton> b("TPKTimer");
        bindingProperties(b, &C::m_bound).kivoBus();
        b.string("TableName", &C::TableName, &C::SetTableName);
        // Published for the designer, but never written to the page.
        b.object("TimerPoints", &C::TimerPoints).storedIf([](const C &) { return false; });
        b.boolean("ReadOnly", &C::ReadOnly, &C::SetReadOnly);
        return b.build();
    }();
    return info;
}

TPKTimer::TPKTimer()
    : m_timerPoints(std::make_unique<TStrings>())
{
    m_bound->SetTableName(QStringLiteral("TIMER.DB"));
}

TPKTimer::~TPKTimer() = default;

void TPKTimer::Loaded()
{
    TPKButton::Loaded();
    if (runState().pageRunning)
        m_bound->LoadTimerPoints();
}

void TPKTimer::ReloadTimerPoints()
{
    // Unlike Loaded, this reloads whether or not the page is running.
    m_bound->LoadTimerPoints();
}

void TPKTimer::Click()
{
    if (LocalTable::exists(TableName())) {
        PointEditors::showTimerPoints(LocalTable::resolvedPath(TableName()), m_readOnly,
                                      QStringLiteral("PKTimer Timer Scheduler...") +
                                          Paths::join(runState().pageDir, TableName()));
    } else {
        showMessage(MsgKind::Error, QStringLiteral("Can not find the database!"));
    }
    // OnClick runs even when the table was not found.
    TPKButton::Click();
}
