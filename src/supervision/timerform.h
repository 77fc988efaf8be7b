#pragma once

#include "supervision/editorcontext.h"
#include "supervision/pointeditor.h"

class QRadioButton;
class QTabWidget;

// The schedule editor over a timer table: the output bit's address and mask, text and mode, a
// tab per day type ("Sun" .. "Sat", "Type1", "Type2") with three time windows each, and the
// "Timer Status" that the schedule evaluation sets while the editor is open. A post reloads the
// points of every schedule component of the running page.
class TTimerForm : public PointEditor, public TimerStatusView
{
public:
    explicit TTimerForm(QWidget *parent = nullptr);
    ~TTimerForm() override;

    QTabWidget *tabs() const { return m_tabs; }
    // "On", "Off", or empty before the first report.
    QString timerStatus() const;

    // TimerStatusView
    bool showsPoint(quint16 group, quint16 station, quint16 parameter,
                    const QString &mask) const override;
    void setTimerStatus(bool on) override;

    // The time check of the tab shown: false after the message of the first failing text.
    bool checkTimes();

protected:
    void posted() override;

private:
    bool checkMask(const QString &text);

    QTabWidget *m_tabs;
    QRadioButton *m_statusOn;
    QRadioButton *m_statusOff;
};
