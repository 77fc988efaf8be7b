/*
 * Builds the alarm button's published properties and ties most of them to its bound TKivoLarm
 * source: table name, delete-at-start and the A-alarm output live there, while ReadOnly and the
 * AlarmPoints list stay on the button. Loading starts point supervision only while the page runs.
 * A click opens the alarm/log window before the button's own click handling.
 */
#include "supervision/revuzav.h"

#include "bus/bindingproperties.h"
#include "core/runstate.h"
#include "page/classinfo.h"
#include "supervision/checklarmform.h"

const ClassInfo &TREVUzav::staticClassInfo()
{
    using C = TREVUzav;
    // No property has a declared default: a page stores every one that is not empty.
    static const ClassInfo info = [] {
        ClassBuilder<C, TPKButton> b("TREVUzav");
        bindingProperties(b, &C::m_bound).kivoBus();
        b.string("TableName", &C::TableName, &C::SetTableName);
        // storedIf always answers false, so this list is never written to a page.
        b.object("AlarmPoints", &C::AlarmPoints).storedIf([](const C &) { return false; });
        b.string("OutputAAlarm", &C::OutputAAlarm, &C::SetOutputAAlarm);
        b.boolean("DeleteAlarmAtStart", &C::DeleteAlarmAtStart, &C::SetDeleteAlarmAtStart);
        b.boolean("ReadOnly", &C::ReadOnly, &C::SetReadOnly);
        return b.build();
    }();
    return info;
}

TREVUzav::TREVUzav()
    : m_alarmPoints(std::make_unique<TStrings>())
{
    m_bound->SetTableName(QStringLiteral("LARM.DB"));
    m_bound->SetDeleteAlarmAtStart(true);
}

TREVUzav::~TREVUzav() = default;

void TREVUzav::SetOutputAAlarm(const QString &text)
{
    m_bound->SetOutput(AlarmOutput::parse(text));
}

void TREVUzav::Loaded()
{
    TPKButton::Loaded();
    if (runState().pageRunning)
        m_bound->LoadAlarmPoints();
}

void TREVUzav::ReloadAlarmPoints()
{
    m_bound->LoadAlarmPoints();
}

void TREVUzav::Click()
{
    if (TCheckLarmForm *window = CheckLarmForm())
        window->OpenFromComponent(TableName(), m_readOnly);
    TPKButton::Click();
}
