/*
 * Starts the viewer in-process through TViewerProgram with various command lines and pages, then
 * checks the shown messages, the shared run state, the scheduler's run form, titles, menus and
 * closing. The fixture records every message box and answers each from a queue the test fills, so
 * confirmations can be scripted. start returns false when no page runs, and exitCode tells a
 * refusal from a cancelled start. Paths are compared canonically because the temporary directory
 * may be reached through a link.
 */
#include "access/simulatedbus.h"
#include "app/application.h"
#include "app/kivoform.h"
#include "app/pkidle.h"
#include "app/pvabout.h"
#include "app/startup.h"
#include "app/viewform.h"
#include "apptestutil.h"
#include "core/exception.h"
#include "core/runstate.h"
#include "gauges/gaflash.h"
#include "page/streamformat.h"
#include "page/textform.h"
#include "toolkit/container.h"
#include "toolkit/menus.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

class StartupTest : public ShellTest
{
protected:
    TViewerProgram program;

    // Only valid after a start that got past the driver check; viewForm() is null when start was
    // cancelled.
    TViewForm &view() { return *program.viewForm(); }
    // Read from the global scheduler, so it turns null once the page is closed.
    TKIVOForm *runForm() { return Scheduler()->FRunForm; }
};

QString canonical(const QString &path)
{
    // Resolves links and dots; Qt returns an empty string for a path that does not exist, so both
    // sides must exist for a match to mean anything.
    return QFileInfo(path).canonicalFilePath();
}

struct RefusedCase
{
    QStringList arguments;
    MsgKind kind;
    QString text;
};

TEST_F(StartupTest, CommandLineThatDoesNotOpenAPageShowsItsMessageAndFails)
{
    const QString missing = dir.filePath(QStringLiteral("missing.dff"));
    const QString existing = page(QStringLiteral("plain"));
    // A page followed by one extra argument is refused like no page at all; nine arguments whose
    // values the viewer rejects are refused as a whole.
    const RefusedCase cases[] = {
        {{}, MsgKind::Information, QStringLiteral("You must define a dff-file to run Pano Viewer")},
        {{existing, QStringLiteral("1")},
         MsgKind::Information,
         QStringLiteral("You must define a dff-file to run Pano Viewer")},
        {{missing},
         MsgKind::Error,
         QStringLiteral("File ") + missing + QStringLiteral(" does not exist.")},
        {{existing, "1", "1", "0", "1", "0", "0", "1", "0"},
         MsgKind::Error,
         QStringLiteral("Pano Viewer parameters is out of range !")},
    };
    for (const RefusedCase &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // Cleared each round, so the size check counts only this start's messages.
        messages.shown.clear();
        // A fresh program per case, so one refusal cannot carry over into the next.
        TViewerProgram refused;
        EXPECT_FALSE(refused.start(c.arguments));
        EXPECT_NE(refused.exitCode(), 0);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].kind, c.kind);
        EXPECT_EQ(messages.shown[0].text, c.text);
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
        // A refused start leaves the shared run state and the scheduler untouched.
        EXPECT_FALSE(runState().pageRunning);
        EXPECT_FALSE(runState().commOverrides);
        EXPECT_EQ(Scheduler()->FRunForm, nullptr);
    }
}

TEST_F(StartupTest, PageOpensRunningWithTheViewerTitles)
{
    const QString path = page(QStringLiteral("plain"));
    ASSERT_TRUE(program.start({path}));
    EXPECT_TRUE(messages.shown.isEmpty());

    ASSERT_NE(runForm(), nullptr);
    EXPECT_TRUE(runForm()->isVisible());
    EXPECT_TRUE(runState().pageRunning);
    // The page is shown at once, while bringing it to the front waits for the first idle moment.
    EXPECT_TRUE(runState().firstShowPending);
    EXPECT_FALSE(runState().commOverrides);
    EXPECT_EQ(canonical(runState().pagePath), canonical(path));
    EXPECT_EQ(canonical(runState().pageDir), canonical(dir.path()));
    // Starting moves the process's current directory to the page's directory.
    EXPECT_EQ(canonical(QDir::currentPath()), canonical(dir.path()));
    EXPECT_EQ(view().openDialogDirectory(), runState().pageDir);
    EXPECT_EQ(runState().exeDir, QCoreApplication::applicationDirPath());
    EXPECT_EQ(view().helpFile(), runState().exeDir + QStringLiteral("/PANOKIVO.HLP"));

    const QString title = QStringLiteral("Pano Viewer...") + runState().pagePath;
    EXPECT_EQ(TApplication::Title(), title);
    EXPECT_EQ(view().Caption(), title);
    EXPECT_EQ(view().AppName->Caption(), title);
    // The viewer window stays hidden; only the page is shown.
    EXPECT_FALSE(view().isVisible());
}

TEST_F(StartupTest, ContainersAreHiddenAfterLoading)
{
    ASSERT_TRUE(program.start({page(QStringLiteral("plain"))}));
    for (const char *name : {"Container1", "Container2"}) {
        auto *container =
            dynamic_cast<TContainer *>(runForm()->FindComponent(QString::fromLatin1(name)));
        ASSERT_NE(container, nullptr) << name;
        EXPECT_FALSE(container->Visible()) << name;
        EXPECT_FALSE(container->isVisible()) << name;
    }
}

TEST_F(StartupTest, NineValidArgumentsKeepTheOverrides)
{
    ASSERT_TRUE(
        program.start({page(QStringLiteral("plain")), "2", "1", "$6", "3", "500", "0", "12", "2"}));
    EXPECT_TRUE(runState().commOverrides);
    // The eight values in argument order, with '$6' stored as 6.
    EXPECT_EQ(runState().overrides, (std::array<qint32, 8>{2, 1, 6, 3, 500, 0, 12, 2}));
    // The page has no bus component: the overrides are ignored without a message.
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(StartupTest, BareFileNameIsTakenFromTheCurrentDirectory)
{
    page(QStringLiteral("plain"), QStringLiteral("Bare.dff"));
    QDir::setCurrent(dir.path());
    // A bare name is resolved against the current directory and stored as an absolute path.
    ASSERT_TRUE(program.start({QStringLiteral("Bare.dff")}));
    EXPECT_EQ(canonical(runState().pagePath), canonical(dir.filePath(QStringLiteral("Bare.dff"))));
    EXPECT_TRUE(QFileInfo(runState().pagePath).isAbsolute());
    EXPECT_EQ(canonical(QDir::currentPath()), canonical(dir.path()));
}

TEST_F(StartupTest, RelativePathIsOpenedFromItsOwnDirectory)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("plant")));
    page(QStringLiteral("plain"), QStringLiteral("plant/boiler.dff"));
    QDir::setCurrent(dir.path());
    ASSERT_TRUE(program.start({QStringLiteral("plant/boiler.dff")}));
    ASSERT_NE(runForm(), nullptr);
    // The current directory follows the page into its own directory, not the one it was started
    // from.
    EXPECT_EQ(canonical(QDir::currentPath()), canonical(dir.filePath(QStringLiteral("plant"))));
    EXPECT_EQ(canonical(runState().pageDir), canonical(dir.filePath(QStringLiteral("plant"))));
}

TEST_F(StartupTest, UnreadablePageIsShownAsAnErrorAndTheProgramEnds)
{
    // A bare component stream without the resource header.
    QFile bare(dir.filePath(QStringLiteral("bare.dff")));
    ASSERT_TRUE(bare.open(QIODevice::WriteOnly));
    bare.write(PageFile::serializeStream(TextForm::fromText("object F: TKIVOForm\nend\n")));
    bare.close();
    // A second page that cannot be loaded, for the same checks as the bare stream.
    const QString wrongRoot = page(QStringLiteral("wrongroot"), QStringLiteral("root.dff"));

    for (const QString &path : {bare.fileName(), wrongRoot}) {
        SCOPED_TRACE(path.toStdString());
        messages.shown.clear();
        TViewerProgram failing;
        EXPECT_FALSE(failing.start({path}));
        EXPECT_NE(failing.exitCode(), 0);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
        EXPECT_FALSE(runState().pageRunning);
        EXPECT_EQ(Scheduler()->FRunForm, nullptr);
        // A failed load leaves the plain title, with no page path.
        EXPECT_EQ(TApplication::Title(), QStringLiteral("Pano Viewer"));
    }
    // shown was cleared each round, so this is the message of the last path, the wrongroot page.
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Class TNoSuchGadget not found"));
}

class OldDriver : public SimulatedBus
{
public:
    // Reports a driver version the viewer does not accept, so start warns and waits for an answer.
    qint32 version() override { return 2900; }
};

TEST_F(StartupTest, DriverVersionMismatchCancelledEndsWithSuccess)
{
    // Answering Cancel stops start with exit code 0: a chosen stop, not a failure.
    messages.answers.enqueue(MsgAnswer::Cancel);
    // The program takes a factory for its bus, so the test can swap in this driver.
    TViewerProgram cancelled([] { return std::make_unique<OldDriver>(); });
    EXPECT_FALSE(cancelled.start({page(QStringLiteral("plain"))}));
    EXPECT_EQ(cancelled.exitCode(), 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Warning);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("ZIDAZ32.DLL"));
    EXPECT_EQ(cancelled.viewForm(), nullptr);
    EXPECT_FALSE(runState().pageRunning);
}

TEST_F(StartupTest, DriverVersionMismatchAcceptedRunsThePage)
{
    messages.answers.enqueue(MsgAnswer::Ok);
    TViewerProgram accepted([] { return std::make_unique<OldDriver>(); });
    EXPECT_TRUE(accepted.start({page(QStringLiteral("plain"))}));
}

TEST_F(StartupTest, ContextMenuHasTheViewerItems)
{
    ASSERT_TRUE(program.start({page(QStringLiteral("plain"))}));
    TViewForm &v = view();
    // The run form uses the viewer window's popup menu as its own.
    EXPECT_EQ(runForm()->PopupMenu(), v.PopupMenu1);

    struct Item
    {
        TMenuItem *item;
        const char *name;
        const char *caption;
        int shortCut;
    };
    const Item items[] = {{v.AppInfo, "AppInfo", "&Form", 0},       {v.N1, "N1", "-", 0},
                          {v.KivoBus, "KivoBus", "&KivoBus", 0x75}, {v.N2, "N2", "-", 0},
                          {v.Help1, "Help1", "&Help", 0},           {v.Exit1, "Exit1", "&Exit", 0}};
    const QList<TMenuItem *> &top = v.PopupMenu1->Items()->Items();
    // The top-level items in order, separators included as '-' entries.
    ASSERT_EQ(top.size(), std::size(items));
    for (qsizetype i = 0; i < top.size(); ++i) {
        SCOPED_TRACE(items[i].name);
        EXPECT_EQ(top[i], items[i].item);
        EXPECT_EQ(top[i]->Name(), QLatin1String(items[i].name));
        EXPECT_EQ(top[i]->Caption(), QLatin1String(items[i].caption));
        EXPECT_EQ(top[i]->ShortCut(), items[i].shortCut);
    }
    // AppName sits under AppInfo, and Contents and About under Help1.
    EXPECT_EQ(v.AppInfo->Items(), QList<TMenuItem *>{v.AppName});
    EXPECT_EQ(v.Help1->Items(), (QList<TMenuItem *>{v.Contents, v.About}));
    EXPECT_EQ(v.Contents->Caption(), QStringLiteral("&Contents"));
    EXPECT_EQ(v.Contents->ShortCut(), 0x70);
    EXPECT_EQ(v.About->Caption(), QStringLiteral("&About..."));
}

TEST_F(StartupTest, TheViewerWindowOwnsTheOneFlashTimer)
{
    ASSERT_TRUE(program.start({page(QStringLiteral("flashtimer"))}));
    TViewForm &v = view();
    ASSERT_NE(v.GaFlashTimer1, nullptr);
    EXPECT_EQ(v.GaFlashTimer1->Name(), QStringLiteral("GaFlashTimer1"));
    // The viewer window owns the flash timer that runs.
    EXPECT_EQ(v.GaFlashTimer1->Owner(), &v);
    EXPECT_TRUE(v.GaFlashTimer1->active());
    EXPECT_TRUE(v.GaFlashTimer1->running());
    // The page's own flash timer is a second one: it says so and stays inert.
    auto *pageTimer = dynamic_cast<TGaFlashTimer *>(runForm()->FindComponent(u"PageFlashTimer"));
    ASSERT_NE(pageTimer, nullptr);
    EXPECT_FALSE(pageTimer->active());
    // The second timer reports itself with this message.
    EXPECT_TRUE(messages.texts().contains(
        QStringLiteral("Only one TGaFlashTimer per Application!\rRemove it...")))
        << messages.texts().join(u'\n').toStdString();
}

TEST_F(StartupTest, KivoBusItemIsDisabledWithoutABusComponent)
{
    ASSERT_TRUE(program.start({page(QStringLiteral("plain"))}));
    TMenuItem *item = view().KivoBus;
    EXPECT_FALSE(item->Enabled());
    EXPECT_FALSE(item->action()->isEnabled());
    EXPECT_EQ(item->action()->shortcut(), QKeySequence(Qt::Key_F6));
    // F6 reaches the item while the page has the focus, and a disabled item does nothing.
    EXPECT_TRUE(runForm()->actions().contains(item->action()));
    // Neither the action nor Click shows anything: the disabled state blocks both paths.
    item->action()->trigger();
    item->Click();
    EXPECT_TRUE(messages.shown.isEmpty());

    // Calling the handler directly skips the enabled check and shows the warning.
    view().KivoBusItemClick();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Warning);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("The Form has no KIVOBUS-Component"));
}

TEST_F(StartupTest, ClosePageLeavesTheViewerEmpty)
{
    ASSERT_TRUE(program.start({page(QStringLiteral("plain"))}));
    // Closing the page clears the bus list, resets the three titles and disables the KivoBus item.
    view().ClosePage();
    EXPECT_FALSE(runState().pageRunning);
    EXPECT_EQ(runForm(), nullptr);
    EXPECT_TRUE(Scheduler()->KivoBusList.isEmpty());
    EXPECT_EQ(TApplication::Title(), QStringLiteral("Pano Viewer"));
    EXPECT_EQ(view().Caption(), QStringLiteral("Pano Viewer"));
    EXPECT_EQ(view().AppName->Caption(), QStringLiteral("Pano Viewer"));
    EXPECT_FALSE(view().KivoBus->Enabled());
}

TEST_F(StartupTest, CloseBoxAnsweredNoKeepsThePageRunning)
{
    ASSERT_TRUE(program.start({page(QStringLiteral("plain"))}));
    // The No answer makes the close box keep the page running.
    messages.answers.enqueue(MsgAnswer::No);
    runForm()->close();
    // Lets the close event be handled before the checks.
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Confirmation);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Do you want to quit?"));
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    ASSERT_NE(runForm(), nullptr);
    EXPECT_TRUE(runForm()->isVisible());
    EXPECT_TRUE(runState().pageRunning);
}

TEST_F(StartupTest, CloseBoxAnsweredYesClosesThePageOnceTheEventIsOver)
{
    ASSERT_TRUE(program.start({page(QStringLiteral("plain"))}));
    messages.answers.enqueue(MsgAnswer::Yes);
    runForm()->close();
    // Still there while the close event is being handled...
    EXPECT_NE(runForm(), nullptr);
    // ...and closed by the viewer window's Exit right after.
    EXPECT_TRUE(waitFor([&] { return runForm() == nullptr; }));
    EXPECT_FALSE(runState().pageRunning);
    // Only the one confirmation; the close that follows asks nothing more.
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(StartupTest, ExceptionLeavingAnEventHandlerIsShownAndTheLoopGoesOn)
{
    bool later = false;
    // An exception thrown from a timer slot; the later timer firing proves the event loop went on.
    QTimer::singleShot(
        0, [] { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); });
    QTimer::singleShot(5, [&later] { later = true; });
    EXPECT_TRUE(waitFor([&] { return later; }));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("'x' is not a valid integer value"));
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
}

TEST_F(StartupTest, ContentsTellsThatThereIsNoHelp)
{
    ASSERT_TRUE(program.start({page(QStringLiteral("plain"))}));
    view().Contents->Click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Information);
}

TEST_F(StartupTest, AboutShowsTheAboutBoxModally)
{
    ASSERT_TRUE(program.start({page(QStringLiteral("plain"))}));
    QStringList seen;
    QFont nameFont;
    // Click blocks while the about box is modal, so a polling timer reads the box and closes it
    // from inside that loop.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto *about = dynamic_cast<TPVAboutForm *>(QApplication::activeModalWidget());
        if (!about)
            return;
        seen =
            QStringList{about->windowTitle(), about->ProductName->text(), about->Version->text()};
        nameFont = about->ProductName->font();
        about->OKButton->click();
    });
    closer.start();
    // Returns only once OKButton has closed the box.
    view().About->Click();
    closer.stop();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("About Pano Viewer"), QStringLiteral("Pano Viewer"),
                                 QStringLiteral("Version 3.1:001")}));
    EXPECT_TRUE(nameFont.bold());
    EXPECT_EQ(nameFont.pixelSize(), 19);
}

TEST_F(StartupTest, ExitClosesThePage)
{
    ASSERT_TRUE(program.start({page(QStringLiteral("plain"))}));
    view().Exit1->Click();
    // Exit closes the page after the click, not during it.
    EXPECT_TRUE(waitFor([&] { return runForm() == nullptr; }));
    EXPECT_FALSE(runState().pageRunning);
}

} // namespace
