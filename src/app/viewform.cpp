#include "app/viewform.h"

#include "access/busdriver.h"
#include "access/kivosystem.h"
#include "access/net/client.h"
#include "access/systeminstance.h"
#include "access/widgets/dialform.h"
#include "app/application.h"
#include "app/buscomponents.h"
#include "app/hints.h"
#include "app/kivoform.h"
#include "app/pageloader.h"
#include "app/pkidle.h"
#include "app/pvabout.h"
#include "core/exception.h"
#include "core/logging.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/runstate.h"
#include "gauges/gaflash.h"
#include "supervision/checklarmform.h"
#include "toolkit/container.h"
#include "toolkit/framepacer.h"
#include "toolkit/menus.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {

TViewForm *installedViewForm = nullptr;

const QString viewerTitle = QStringLiteral("Pano Viewer");
constexpr int vkF1 = 0x70;
constexpr int vkF6 = 0x75;

// The full path of the page to open: a bare file name is taken from the current directory.
// The path is made absolute because the current directory changes to the page's directory
// before the page is read.
QString pageFilePath(const QString &path)
{
    const QString page =
        Paths::hasDirectoryPart(path) ? path : Paths::join(QDir::currentPath(), path);
    return QDir::toNativeSeparators(QFileInfo(Paths::resolve(page)).absoluteFilePath());
}

} // namespace

TViewForm *ViewForm()
{
    return installedViewForm;
}

const ClassInfo &TViewForm::staticClassInfo()
{
    using C = TViewForm;
    static const ClassInfo info = ClassBuilder<C, TCustomForm>("TViewForm")
                                      .method("FileExitItemClick", &C::FileExitItemClick)
                                      .method("HelpAboutItemClick", &C::HelpAboutItemClick)
                                      .method("KivoBusItemClick", &C::KivoBusItemClick)
                                      .method("HelpContentsItemClick", &C::HelpContentsItemClick)
                                      .method("FormCloseQuery", &C::FormCloseQuery)
                                      .method("FormDestroy")
                                      .build();
    return info;
}

TViewForm::TViewForm(std::unique_ptr<BusDriver> driver)
    : m_driver(std::move(driver))
    , m_kivoSystem(std::make_unique<TKivoSystemType>(*m_driver, createNetClient))
    , m_scheduler(std::make_unique<TPKIdle>())
    , m_aboutForm(std::make_unique<TPVAboutForm>())
{
    SetName(QStringLiteral("ViewForm"));
    SetBorderStyle(bsNoneForm);
    SetCaption(viewerTitle);

    PopupMenu1 = new TPopupMenu;
    InsertComponent(PopupMenu1);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    TMenuItem *root = PopupMenu1->Items();
    AppInfo = addItem(root, "AppInfo", QStringLiteral("&Form"));
    AppName = addItem(AppInfo, "AppName", TApplication::Title());
    N1 = addItem(root, "N1", QStringLiteral("-"));
    KivoBus = addItem(root, "KivoBus", QStringLiteral("&KivoBus"), vkF6);
    N2 = addItem(root, "N2", QStringLiteral("-"));
    Help1 = addItem(root, "Help1", QStringLiteral("&Help"));
    Contents = addItem(Help1, "Contents", QStringLiteral("&Contents"), vkF1);
    About = addItem(Help1, "About", QStringLiteral("&About..."));
    Exit1 = addItem(root, "Exit1", QStringLiteral("&Exit"));
    KivoBus->onClick = [this] { KivoBusItemClick(); };
    Contents->onClick = [this] { HelpContentsItemClick(); };
    About->onClick = [this] { HelpAboutItemClick(); };
    Exit1->onClick = [this] { postExit(); };
    PopupMenu1->onPopup = [this] { RefreshMenu(); };
    PopupMenu1->rebuild();
    GaFlashTimer1 = new TGaFlashTimer;
    InsertComponent(GaFlashTimer1);
    GaFlashTimer1->SetName(QStringLiteral("GaFlashTimer1"));
    // An open context menu is a foreign modal loop for the scheduler.
    QObject::connect(PopupMenu1->menu(), &QMenu::aboutToShow, this, [this] { WMEnterIdle(); });

    installedViewForm = this;
    setScheduler(m_scheduler.get());
    m_scheduler->startIdleHandling();
    setKivoSystem(m_kivoSystem.get());
    // Modem ports dial through the dial window; failures go to "modem.log" while the viewer
    // runs a page.
    installModemDialer([] { return titleIsPanoViewer(); });
    m_checkLarmForm = std::make_unique<TCheckLarmForm>();
    qApp->installEventFilter(this);
    // Every poll cycle may change values on the page; the pacer paints them a frame at a time.
    m_framePacer = std::make_unique<FramePacer>();
    qApp->installEventFilter(m_framePacer.get());

    RefreshMenu();
    runState().exeDir = Paths::directoryOf(QCoreApplication::applicationFilePath());
    m_helpFile = Paths::join(runState().exeDir, QLatin1String(HelpFileName));
    runState().pageRunning = false;
    SetBounds(0, 0, 0, 0);
    hide();
}

TViewForm::~TViewForm()
{
    qApp->removeEventFilter(m_framePacer.get());
    qApp->removeEventFilter(this);
    if (m_hintHandler)
        qApp->removeEventFilter(m_hintHandler.get());
    if (m_scheduler->FRunForm)
        ClosePage();
    m_scheduler->stopIdleHandling();
    if (Scheduler() == m_scheduler.get())
        setScheduler(nullptr);
    if (KivoSystem() == m_kivoSystem.get())
        setKivoSystem(nullptr);
    removeModemDialer();
    if (installedViewForm == this)
        installedViewForm = nullptr;
    // The bus system closes the ports still open before its driver goes.
    m_scheduler.reset();
    m_kivoSystem.reset();
    m_driver.reset();
}

TMenuItem *TViewForm::addItem(TMenuItem *parent, const char *name, const QString &caption,
                              int shortCut)
{
    auto *item = new TMenuItem;
    InsertComponent(item);
    item->SetName(QString::fromLatin1(name));
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    parent->Add(item);
    return item;
}

void TViewForm::setTitles(const QString &title)
{
    SetCaption(title);
    TApplication::SetTitle(title);
    AppName->SetCaption(title);
}

void TViewForm::OpenPage(const QString &path)
{
    runState().pageRunning = true;
    const QString page = pageFilePath(path);
    const QString directory = Paths::directoryOf(page);
    m_openDialogDirectory = directory;
    runState().pageDir = directory;
    runState().pagePath = page;
    if (!QDir::setCurrent(directory))
        throw Exception(
            QStringLiteral("I/O error: cannot change to the directory \"%1\".").arg(directory));

    TPKIdle &scheduler = *m_scheduler;
    scheduler.FRunForm = LoadPage(page).release();
    TKIVOForm *form = scheduler.FRunForm;
    // The menu's short-cuts (F1, F6) work while the page form has the focus.
    form->addActions(PopupMenu1->actions());
    m_framePacer->pace(form);
    form->ShowForm();

    setTitles(viewerTitle + QStringLiteral("...") + page);

    for (TComponent *component : form->Components()) {
        if (auto *container = dynamic_cast<TContainer *>(component))
            container->SetVisible(false);
        else if (isBusComponent(component))
            scheduler.KivoBusList.append(component);
    }
    RefreshMenu();

    // The bus components left their ports to the command-line values. With two or more, or
    // none, the values are ignored without a message and every bus opens as the page stores
    // it.
    if (runState().commOverrides) {
        if (scheduler.KivoBusList.size() == 1) {
            applyCommandLineOverrides(scheduler.KivoBusList.first());
        } else {
            for (TComponent *bus : std::as_const(scheduler.KivoBusList))
                reopenBusPort(bus);
        }
    }
    qCDebug(lcApp) << "page open:" << page << scheduler.KivoBusList.size() << "bus component(s)";
}

void TViewForm::ClosePage()
{
    runState().pageRunning = false;
    TPKIdle &scheduler = *m_scheduler;
    scheduler.KivoBusList.clear();
    // Freeing the page form frees its bus components, which close their ports.
    delete scheduler.FRunForm;
    scheduler.FRunForm = nullptr;
    setTitles(viewerTitle);
    RefreshMenu();
}

void TViewForm::RefreshMenu()
{
    KivoBus->SetEnabled(!m_scheduler->KivoBusList.isEmpty());
}

void TViewForm::FileExitItemClick()
{
    ClosePage();
    // Not Qt's quit, which first asks every window to close: closing the viewer window is
    // itself a way to end the program.
    TApplication::Terminate();
}

void TViewForm::postExit()
{
    QMetaObject::invokeMethod(
        this, [this] { FileExitItemClick(); }, Qt::QueuedConnection);
}

void TViewForm::HelpAboutItemClick()
{
    m_aboutForm->ShowModal();
}

void TViewForm::KivoBusItemClick()
{
    if (m_scheduler->KivoBusList.isEmpty()) {
        showMessage(MsgKind::Warning, QStringLiteral("The Form has no KIVOBUS-Component"));
        return;
    }
    showCommSettings(this, m_scheduler->KivoBusList);
}

void TViewForm::HelpContentsItemClick()
{
    // The help file is a WinHelp file, which cannot be shown here.
    showMessage(MsgKind::Information,
                QStringLiteral("Help is not available in this version of Pano Viewer."));
}

void TViewForm::FormCloseQuery(TComponent *, bool &)
{
    // The permission to close stays set: the application ends after the page is closed.
    ClosePage();
}

void TViewForm::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    FormCloseQuery(this, canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    TApplication::Terminate();
}

void TViewForm::WMEnterIdle()
{
    if (m_scheduler)
        m_scheduler->ProcessWMEnterIdle();
}

void TViewForm::installHintHandler()
{
    if (m_hintHandler)
        return;
    m_hintHandler = std::make_unique<HintHandler>();
    qApp->installEventFilter(m_hintHandler.get());
}

bool TViewForm::eventFilter(QObject *watched, QEvent *event)
{
    // Qt has no message for a modal loop that waits; a menu or a modal window appearing is
    // the moment such a loop begins.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        const auto *widget = static_cast<QWidget *>(watched);
        if (qobject_cast<const QMenu *>(widget) || (widget->isWindow() && widget->isModal()))
            WMEnterIdle();
    }
    return TCustomForm::eventFilter(watched, event);
}
