#include "supervision/revuzav.h"

#include "bus/kivobus.h"
#include "core/runstate.h"
#include "page/classinfo.h"
#include "supervision/checklarmform.h"

const ClassInfo &TREVUzav::staticClassInfo()
{
    using C = TREVUzav;
    // No property has a declared default: a page stores every one that is not empty.
    static const ClassInfo info =
        ClassBuilder<C, TPKButton>("TREVUzav")
            .component("KivoBus", &C::KivoBus, &C::SetKivoBus)
            .string("TableName", &C::TableName, &C::SetTableName)
            .object("AlarmPoints", &C::AlarmPoints)
            .storedIf([](const C &) { return false; })
            .string("OutputAAlarm", &C::OutputAAlarm, &C::SetOutputAAlarm)
            .boolean("DeleteAlarmAtStart", &C::DeleteAlarmAtStart, &C::SetDeleteAlarmAtStart)
            .boolean("ReadOnly", &C::ReadOnly, &C::SetReadOnly)
            .build();
    return info;
}

TREVUzav::TREVUzav()
    : m_source(std::make_unique<TKivoLarm>())
    , m_alarmPoints(std::make_unique<TStrings>())
{
    m_link.SetControl(this);
    m_link.SetSource(m_source.get());
    m_source->SetTableName(QStringLiteral("LARM.DB"));
    m_source->SetDeleteAlarmAtStart(true);
}

TREVUzav::~TREVUzav()
{
    m_link.SetSource(nullptr);
    m_source->SetKivoBus(nullptr);
}

TKivoBus *TREVUzav::KivoBus() const
{
    return m_source->KivoBus();
}

void TREVUzav::SetKivoBus(TKivoBus *bus)
{
    m_source->SetKivoBus(bus);
}

void TREVUzav::SetOutputAAlarm(const QString &text)
{
    m_source->SetOutput(AlarmOutput::parse(text));
}

void TREVUzav::Loaded()
{
    TPKButton::Loaded();
    if (runState().pageRunning)
        m_source->LoadAlarmPoints();
}

void TREVUzav::ReloadAlarmPoints()
{
    m_source->LoadAlarmPoints();
}

void TREVUzav::Click()
{
    if (TCheckLarmForm *window = CheckLarmForm())
        window->OpenFromComponent(TableName(), m_readOnly);
    TPKButton::Click();
}
