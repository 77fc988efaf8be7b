#pragma once

#include "bus/boundsource.h"
#include "controls/pkbutton.h"
#include "page/strings.h"
#include "supervision/kivotimechannel.h"

#include <memory>

class TKivoBus;

// The schedule component of a page: a button whose source (TKivoTimeChannel) switches the
// output bits of its schedule points while the page runs, and whose click opens the schedule
// editor on its table.
class TPKTimer : public TPKButton
{
    PAGE_CLASS

public:
    TPKTimer();
    ~TPKTimer() override;

    TKivoTimeChannel &source() const { return m_bound.source(); }

    TKivoBus *KivoBus() const { return m_bound.KivoBus(); }
    QString TableName() const { return m_bound->TableName(); }
    void SetTableName(const QString &name) { m_bound->SetTableName(name); }
    // Published for the designer's sake; never holds a list and is never stored.
    TStrings *TimerPoints() const { return m_timerPoints.get(); }
    // The schedule editor opened by a click is read-only.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on) { m_readOnly = on; }

    // While the page runs, loads the schedule points.
    void Loaded() override;
    // Loads the points again (after the schedule editor has changed the table).
    void ReloadTimerPoints();
    // Opens the schedule editor, then runs the page's OnClick.
    void Click() override;

private:
    TBoundSource<TKivoTimeChannel> m_bound{this};
    std::unique_ptr<TStrings> m_timerPoints;
    bool m_readOnly = false;
};
