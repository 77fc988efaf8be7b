#pragma once

#include "bus/boundsource.h"
#include "controls/pkbutton.h"
#include "page/strings.h"
#include "supervision/kivolarm.h"

#include <memory>

class TKivoBus;

// The alarm component of a page: a button that supervises the alarm points of its table
// through its source (TKivoLarm) while the page runs, and whose click opens the alarm/log window
// on its table.
class TREVUzav : public TPKButton
{
    PAGE_CLASS

public:
    TREVUzav();
    ~TREVUzav() override;

    TKivoLarm &source() const { return m_bound.source(); }

    TKivoBus *KivoBus() const { return m_bound.KivoBus(); }
    QString TableName() const { return m_bound->TableName(); }
    void SetTableName(const QString &name) { m_bound->SetTableName(name); }
    // Published for the designer's sake; never holds a list and is never stored.
    TStrings *AlarmPoints() const { return m_alarmPoints.get(); }
    QString OutputAAlarm() const { return m_bound->Output().text; }
    // G.S.P.MASK of the A-alarm output bit, empty for none. Throws Exception("Wrong
    // OutputString") for anything else and keeps the old address.
    void SetOutputAAlarm(const QString &text);
    bool DeleteAlarmAtStart() const { return m_bound->DeleteAlarmAtStart(); }
    void SetDeleteAlarmAtStart(bool on) { m_bound->SetDeleteAlarmAtStart(on); }
    // The alarm point editor opened from the alarm/log window is read-only.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on) { m_readOnly = on; }

    // While the page runs, loads the alarm points.
    void Loaded() override;
    // Loads the points again (after the alarm point editor has changed the table).
    void ReloadAlarmPoints();
    // Opens the alarm/log window on the component's table, then runs the page's OnClick.
    void Click() override;

private:
    TBoundSource<TKivoLarm> m_bound{this};
    std::unique_ptr<TStrings> m_alarmPoints;
    bool m_readOnly = true;
};
