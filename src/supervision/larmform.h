#pragma once

#include "supervision/editorcontext.h"
#include "supervision/pointeditor.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QStackedWidget;

// The alarm point editor over an alarm table: the point's address and mask, a page chosen by
// the mask's width ("Digital Alarm", "Analogue Alarm", "Silent Module Alarm"), text, delay,
// type and commands, and the live "Alarm Status" of the point, which the alarm evaluation
// updates while the editor is open. A post reloads the points of every alarm component of the
// running page.
class TLarmForm : public PointEditor, public AlarmStatusView
{
public:
    explicit TLarmForm(QWidget *parent = nullptr);
    ~TLarmForm() override;

    // The title of the page shown.
    QString shownPage() const;
    bool signedChoiceShown() const;
    // The status group: "Alarm" or "No Alarm" (empty before the first report) and the value.
    QString statusText() const;
    QString statusValue() const;

    // The "..." buttons.
    void CommandButtonClick(const QString &field);

    // AlarmStatusView
    bool showsPoint(quint16 group, quint16 station, quint16 parameter,
                    const QString &mask) const override;
    void setAlarmStatus(bool active, const QString &valueText) override;

protected:
    void showPageOfMask(const QString &mask) override;
    void posted() override;

private:
    bool checkMask(const QString &text);
    bool checkLimit(const QString &field, const QString &text);

    QStackedWidget *m_pages;
    QWidget *m_signedBox;
    QLabel *m_lamp;
    QLabel *m_statusLabel;
    QLineEdit *m_statusValue;
};
