#pragma once

#include "service/modulesetup.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Search": lists the modules on the bus of one port, expanders with their secondary buses as
// branches. From the list the operator takes a module's address into the settings dialog
// (double-click), transfers its memory to or from a configuration file, or starts its setup
// page in a second viewer.
class TSearchForm : public QDialog
{
public:
    explicit TSearchForm(const SearchSettings &settings, QWidget *parent = nullptr);
    ~TSearchForm() override;

    QTreeWidget *Outline1;
    QLabel *SearchLabel;
    QPushButton *SearchBtn;
    QPushButton *StopBtn;
    QPushButton *SkippBtn;
    QPushButton *FToMBtn;
    QPushButton *MToFBtn;
    QPushButton *SetupBtn;
    QPushButton *CloseBtn;
    QPushButton *HelpBtn;

    // The module chosen by double-click; -1 until one is chosen.
    int chosenGroup() const { return m_chosenGroup; }
    int chosenStation() const { return m_chosenStation; }

    // The module of the selected entry, if any.
    std::optional<ModuleSelection> selectedModule() const;

    // Runs the search; the window stays responsive only to Stop and Skip meanwhile.
    void SearchBtnClick();
    void Outline1DblClick();
    void FileToModuleBtnClick();
    void ModuleToFileBtnClick();
    void ExecuteSetup();

    // Called after each station of a search, before the Stop and Skip presses are taken.
    std::function<void()> afterStation;
    // Asks for the viewer program or a setup page when they are not where expected.
    ModuleSetup::FileChooser chooseFile;

protected:
    // Opens "File to Module" / "Module to File" for the module; virtual for tests.
    virtual void openFileToModule(quint16 group, quint16 station);
    virtual void openModuleToFile(quint16 group, quint16 station);
    // Not while a search runs.
    void reject() override;

private:
    class SearchInput;

    void addEntry(const QString &text, bool child);

    SearchSettings m_settings;
    int m_chosenGroup = -1;
    int m_chosenStation = -1;
    bool m_searching = false;
    QTreeWidgetItem *m_parentEntry = nullptr;
};
