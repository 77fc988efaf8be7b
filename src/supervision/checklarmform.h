#pragma once

#include "supervision/disktype.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class AlarmWindowDialogs;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TLarmBox;
class TPassBox;

// The alarm/log window ("Alarm/Log"): the unacknowledged alarms ("aktiv.rpt"), the points in
// alarm now ("passiv.rpt") and any monthly alarm log, with the receipt of an alarm by code, its
// action command, printing and the way to the alarm point editor.
//
// The window is made once at program start and lives until the end. It owns the program's one
// alarm store and the alarm and password boxes, and installs the store and the alarm box for
// the alarm evaluation while it lives. Its lists follow the report files: they are read again
// whenever the store writes one. A file the store cannot read or write is shown in the window
// (and, the first time, in a message box).
class TCheckLarmForm : public QWidget
{
public:
    enum Tab
    {
        ActiveTab = 0,
        StatusTab = 1,
        LogTab = 2
    };

    static constexpr int HelpTopic = 40000;

    explicit TCheckLarmForm(QWidget *parent = nullptr);
    ~TCheckLarmForm() override;

    DiskType &store() { return m_store; }
    TLarmBox *LarmBox() const { return m_larmBox.get(); }
    TPassBox *PassBox() const { return m_passBox.get(); }
    // The table name and read-only flag handed over by the alarm component opened last.
    QString tableName() const { return m_tableName; }
    bool readOnly() const { return m_readOnly; }

    // Replaces the print, font and file dialogs (not owned; nullptr: the standard ones).
    void setDialogs(AlarmWindowDialogs *dialogs);

    QTabWidget *PageControl1;
    QLabel *ActiveHeading;
    QListWidget *ActiveList;
    QPushButton *ReceiptBtn;
    QPushButton *PrintActiveBtn;
    QPushButton *ActionActiveBtn;
    QLabel *StatusHeading;
    QListWidget *StatusList;
    QPushButton *PrintStatusBtn;
    QPushButton *ActionStatusBtn;
    QPushButton *OpenBtn;
    QPushButton *PrintLogBtn;
    QPlainTextEdit *LogViewer;
    QLabel *ProblemLabel;
    QPushButton *CloseBtn;
    QPushButton *HelpBtn;
    QPushButton *AlarmPointsBtn;

    // A click on an alarm component: both lists from their files, the log viewer hidden, the
    // component's table and flag kept, the window shown (not modally) and brought to the front.
    void OpenFromComponent(const QString &tableName, bool readOnly);
    void ReloadActive();
    void ReloadStatus();

    // The commands.
    void ReceiptBtnClick();
    void PrintList(QListWidget *list);
    void ActionClick(QListWidget *list);
    void ListDoubleClick(QListWidget *list);
    void OpenBtnClick();
    void PrintLogClick();
    void CloseBtnClick();
    void HelpBtnClick();
    void AlarmPointsBtnClick();
    // The password box's OK: receipt on the Active Alarm tab, the log file on the Log tab.
    void PassOKClick(const QString &code);

    // The file open in the log viewer; empty while none is.
    QString logFile() const { return m_logFile; }

private:
    QString selectedLine(QListWidget *list) const;
    bool printWithDialogs(const QFont &preset, const QStringList &lines);
    void showStoreProblem(const QString &problem);
    void openLogFile();
    // The alarm point editor on tableName, on the point of the alarm line's fields.
    void openPointEditor(const QString &tableName, const QStringList &alarmLineFields,
                         bool readOnly);

    DiskType m_store;
    std::unique_ptr<TLarmBox> m_larmBox;
    std::unique_ptr<TPassBox> m_passBox;
    std::unique_ptr<AlarmWindowDialogs> m_standardDialogs;
    AlarmWindowDialogs *m_dialogs = nullptr;
    QString m_tableName;
    bool m_readOnly = true;
    QString m_logFile;
    bool m_problemShown = false;
};

// The program's alarm/log window; nullptr while there is none.
TCheckLarmForm *CheckLarmForm();
