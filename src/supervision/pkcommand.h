#pragma once

#include "controls/pkbutton.h"

#include <QStringList>

struct EnumInfo;

// What a page command button does.
enum class TCommandType
{
    New,
    Open,
    Close,
    Back,
    First
};

const EnumInfo &commandTypeEnum();

// A page button that moves between pages or starts programs. A page is shown by a viewer
// process of its own: going to another page starts a viewer on it and, for New, Close, Back and
// First, ends this one. The steps taken with New are kept in PKBROWSE.INI in the settings
// directory, one line each ("back command,started command"), so that Back and First find the
// earlier pages across processes.
class TPKCommand : public TPKButton
{
    PAGE_CLASS

public:
    static inline const QString HistoryFile = QStringLiteral("PKBROWSE.INI");

    TPKCommand();
    ~TPKCommand() override;

    QString Command() const { return m_command; }
    void SetCommand(const QString &command) { m_command = command; }
    TCommandType CommandType() const { return m_commandType; }
    // Also renames a caption that is one of the kinds' names.
    void SetCommandType(TCommandType type);
    // A started page gets the bus settings of this page on its command line.
    bool InitForm() const { return m_initForm; }
    void SetInitForm(bool on) { m_initForm = on; }

    // Takes the step of the command kind, then runs the page's OnClick.
    void Click() override;

    // The path of the history file.
    static QString historyPath();
    // The eight communication arguments of the page's one bus component (each after a blank),
    // or empty when the page has no bus component or more than one.
    QString busSettings() const;

private:
    void newOrOpen(bool isNew);
    void goBack(bool toFirst);
    // Starts commandLine; false after the failure message.
    bool launch(const QString &commandLine);
    // Ends this viewer when the program runs as the viewer.
    void endViewer();

    QString m_command;
    TCommandType m_commandType = TCommandType::Open;
    bool m_initForm = false;
};
