#pragma once

#include "toolkit/form.h"

#include <memory>

class BusDriver;
class FramePacer;
class HintHandler;
class TCheckLarmForm;
class TKivoSystemType;
class TMenuItem;
class TPKIdle;
class TPopupMenu;
class TPVAboutForm;
class TGaFlashTimer;

// The viewer window: the application's main window, never shown. It owns the context menu
// that the page form shows, the scheduler and the bus system, and opens and closes the one
// page of the process.
class TViewForm : public TCustomForm
{
    PAGE_CLASS

public:
    static constexpr const char *HelpFileName = "PANOKIVO.HLP";

    // Creates the scheduler (hooked to the idle time) and the bus system on driver.
    explicit TViewForm(std::unique_ptr<BusDriver> driver);
    ~TViewForm() override;

    // The context menu and its items, in menu order.
    TPopupMenu *PopupMenu1 = nullptr;
    TMenuItem *AppInfo = nullptr;
    TMenuItem *AppName = nullptr;
    TMenuItem *N1 = nullptr;
    TMenuItem *KivoBus = nullptr;
    TMenuItem *N2 = nullptr;
    TMenuItem *Help1 = nullptr;
    TMenuItem *Contents = nullptr;
    TMenuItem *About = nullptr;
    TMenuItem *Exit1 = nullptr;
    // The flash service of the application's instruments.
    TGaFlashTimer *GaFlashTimer1 = nullptr;

    TPKIdle *scheduler() const { return m_scheduler.get(); }
    TKivoSystemType *kivoSystem() const { return m_kivoSystem.get(); }
    // The alarm/log window with the alarm store, the alarm box and the password box.
    TCheckLarmForm *checkLarmForm() const { return m_checkLarmForm.get(); }
    // The start directory of the (never shown) page open dialog: the open page's directory.
    QString openDialogDirectory() const { return m_openDialogDirectory; }
    // The application's help file: PANOKIVO.HLP in the program directory.
    QString helpFile() const { return m_helpFile; }

    // Opens and runs the page at path: the run state, the current directory, the page form in
    // the scheduler, the titles, the page's bus components. A bare file name is taken from the
    // current directory. Throws when the directory cannot be entered or the page not read.
    void OpenPage(const QString &path);
    // Closes the open page: the run state, the bus list, the page form, the titles.
    void ClosePage();
    // The KivoBus item is enabled exactly when the page has a bus component.
    void RefreshMenu();

    // The published handlers (the class table runs them by name).
    void FileExitItemClick();
    void HelpAboutItemClick();
    void KivoBusItemClick();
    void HelpContentsItemClick();
    void FormCloseQuery(TComponent *sender, bool &canClose);

    // Exit from inside an event of the page form (its close box, its menu): the page form may
    // only be freed once that event is over.
    void postExit();
    // A foreign modal loop waits for input (an open menu, a modal box): hands over to the
    // scheduler's 50 ms timer.
    void WMEnterIdle();
    // Installs the hint handler for the whole application.
    void installHintHandler();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TMenuItem *addItem(TMenuItem *parent, const char *name, const QString &caption,
                       int shortCut = 0);
    void setTitles(const QString &title);

    std::unique_ptr<BusDriver> m_driver;
    std::unique_ptr<TKivoSystemType> m_kivoSystem;
    std::unique_ptr<TPKIdle> m_scheduler;
    std::unique_ptr<TPVAboutForm> m_aboutForm;
    std::unique_ptr<HintHandler> m_hintHandler;
    std::unique_ptr<FramePacer> m_framePacer;
    // Declared after the bus system: freed before it, once the page (with its alarm sources)
    // has been closed.
    std::unique_ptr<TCheckLarmForm> m_checkLarmForm;
    QString m_openDialogDirectory;
    QString m_helpFile;
};

// The one viewer window; nullptr while there is none.
TViewForm *ViewForm();
