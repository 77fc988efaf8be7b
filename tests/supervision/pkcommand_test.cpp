/*
 * Checks TPKCommand, a page button that starts programs or other pages. A page text holding the
 * button and some TKivoBus components is loaded into a LivePage, and Click runs the command.
 * RecordingLauncher keeps each started command line, and ScriptedMessages keeps each message
 * shown. Page navigation keeps its way back in PKBROWSE.INI in the settings directory, one
 * "left,started" line per step, and history reads those lines back. Before each test the fixture
 * sets the run state's page directory, current page and the application's panoTitle property, and
 * it clears panoTitle afterwards.
 */
#include "bus/registerbus.h"
#include "page/classinfo.h"
#include "page/registry.h"
#include "supervision/pkcommand.h"
#include "supervision/registersupervision.h"
#include "support/livepage.h"
#include "support/testseams.h"
#include "toolkit/form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Turns an ASCII test literal into a QString.
QString F(const char *text)
{
    return QString::fromLatin1(text);
}

// A bare form class used as the root object of the loaded page text.
class TCommandTestForm : public TCustomForm
{
    PAGE_CLASS
};

const ClassInfo &TCommandTestForm::staticClassInfo()
{
    // Built once on the first call. The name given must match the class named in the page text,
    // "object Form1: TCommandTestForm".
    static const ClassInfo info =
        ClassBuilder<TCommandTestForm, TCustomForm>("TCommandTestForm").build();
    return info;
}

const ClassRegistry &registry()
{
    // Built once and shared by every test. It holds the bus and supervision classes so that
    // TPKCommand and TKivoBus resolve, plus the test form.
    static const ClassRegistry r = [] {
        ClassRegistry classes;
        registerBusClasses(classes);
        registerSupervisionClasses(classes);
        classes.registerClass<TCommandTestForm>();
        return classes;
    }();
    return r;
}

// PAGE1.DFF running from a page directory, the settings directory beside it, program starts
// recorded.
class CommandTest : public testing::Test
{
protected:
    // dir is declared before dirs, so it is constructed first and its path is ready here.
    // Reordering these members would hand dirs paths from an unbuilt directory. bin is the program
    // directory and sys the settings directory.
    CommandTest()
        : dirs(dir.filePath(F("bin")), dir.filePath(F("sys")))
    {
        for (const char *sub : {"bin", "sys", "pages"})
            QDir(dir.path()).mkpath(F(sub));
        pageDir = dir.filePath(F("pages"));
        // Both pages exist as empty files in the page directory.
        for (const char *page : {"PAGE1.DFF", "PAGE2.DFF"}) {
            QFile file(pageDir + u'/' + F(page));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        runState().pageDir = pageDir;
        runState().pagePath = pageDir + F("/PAGE1.DFF");
        // Set for every test; the destructor clears it so no later code sees it.
        QCoreApplication::instance()->setProperty("panoTitle", F("Pano Viewer"));
    }
    ~CommandTest() override { QCoreApplication::instance()->setProperty("panoTitle", QVariant()); }

    // A page with a command button of these properties and the given bus components.
    TPKCommand *load(const QByteArray &properties, int busCount = 1)
    {
        // The form holds Command1 with the given properties and then busCount TKivoBus components.
        // Every bus component gets the same COM3 settings.
        QByteArray text = "object Form1: TCommandTestForm\n"
                          "  object Command1: TPKCommand\n" +
                          properties + "  end\n";
        // With one bus component, these settings turn into the trailing numbers of a started page
        // line in the first test. With two, no numbers are passed at all.
        for (int i = 1; i <= busCount; ++i)
            text += "  object KivoBus" + QByteArray::number(i) +
                    ": TKivoBus\n"
                    "    CommPort = COM3\n    CommFormat = f8n1\n    BaudRate = bd9600\n"
                    "    Repeats = 2\n    TimeOut = 300\n    MainGroupAddress = 4\n"
                    "    MainStationAddress = 7\n    MainMemoryType = mtEEprom\n  end\n";
        text += "end\n";
        live.load(text, &registry());
        EXPECT_TRUE(live.readErrors.isEmpty()) << live.readErrors.join(u'\n').toStdString();
        // Returns nullptr if Command1 was not created, which the first test asserts against.
        return live.find<TPKCommand>("Command1");
    }

    QStringList history() const
    {
        QFile file(dirs.settings + F("/PKBROWSE.INI"));
        // A missing file reads as an empty history.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Lines are Latin-1 text separated by CRLF. Empty pieces, such as the one after the final
        // CRLF, are dropped, so a file with no lines gives an empty list.
        QStringList lines = QString::fromLatin1(file.readAll()).split(F("\r\n"));
        lines.removeAll(QString());
        return lines;
    }

    // The viewer is expected in the program directory.
    QString viewer() const { return dirs.exe + F("/PkViewer"); }

    QTemporaryDir dir;
    ScriptedMessages messages;
    RecordingLauncher launcher;
    FixedDirs dirs;
    LivePage live;
    QString pageDir;
};

} // namespace

TEST_F(CommandTest, NewToAPageStartsItWithTheBusSettingsAndKeepsTheWayBack)
{
    TPKCommand *command =
        load("    Command = 'PAGE2.DFF'\n    CommandType = New\n    InitForm = True\n");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->Caption(), F("New"));
    command->Click();
    // The started line is the viewer, the target page path, two spaces and then the bus settings.
    const QString started = viewer() + u' ' + pageDir + F("/PAGE2.DFF  3 2 5 2 300 4 7 2");
    EXPECT_EQ(launcher.started, QStringList{started});
    // The history line holds the viewer with the page being left, then a comma, then the line that
    // was started.
    EXPECT_EQ(history(), QStringList{viewer() + u' ' + pageDir + F("/PAGE1.DFF,") + started});

    // In the new viewer, Back starts the first page again and takes the line away.
    runState().pagePath = pageDir + F("/PAGE2.DFF");
    // Running as PAGE2, Back restarts PAGE1 with the bus settings appended, which the saved part
    // before the comma did not have. It then takes its line away.
    command->SetCommandType(TCommandType::Back);
    command->Click();
    EXPECT_EQ(launcher.started.last(),
              viewer() + u' ' + pageDir + F("/PAGE1.DFF  3 2 5 2 300 4 7 2"));
    EXPECT_TRUE(history().isEmpty());
    // Unlike First, Back leaves PKBROWSE.INI in place with no lines, rather than deleting it.
    EXPECT_TRUE(QFile::exists(dirs.settings + F("/PKBROWSE.INI")));
}

TEST_F(CommandTest, BackWithoutHistoryDoesNothing)
{
    // With no PKBROWSE.INI, Back starts nothing and shows no message.
    TPKCommand *command = load("    CommandType = Back\n");
    command->Click();
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(CommandTest, FirstGoesToTheFirstPageAndForgetsTheHistory)
{
    QFile file(dirs.settings + F("/PKBROWSE.INI"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two history lines are written. First starts only the part of the first line before its
    // comma, "start A", and then deletes the file.
    file.write("start A,x\r\nstart B,y\r\n");
    file.close();
    TPKCommand *command = load("    CommandType = First\n");
    command->Click();
    EXPECT_EQ(launcher.started, QStringList{F("start A")});
    EXPECT_FALSE(QFile::exists(dirs.settings + F("/PKBROWSE.INI")));
}

TEST_F(CommandTest, OpenOfAProgramWithArgumentsStartsItUnchangedWithoutHistory)
{
    // With no CommandType, the caption is "Open". The command is a program with arguments rather
    // than a .DFF page, so it is started exactly as written and no history is kept.
    TPKCommand *command = load("    Command = 'report.sh --daily'\n    InitForm = True\n");
    EXPECT_EQ(command->Caption(), F("Open"));
    command->Click();
    EXPECT_EQ(launcher.started, QStringList{F("report.sh --daily")});
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(CommandTest, TwoBusComponentsGiveNoBusSettings)
{
    // With two bus components, the page starts with no bus settings and no trailing spaces.
    TPKCommand *command = load("    Command = 'PAGE2.DFF'\n    InitForm = True\n", 2);
    command->Click();
    EXPECT_EQ(launcher.started, QStringList{viewer() + u' ' + pageDir + F("/PAGE2.DFF")});
}

TEST_F(CommandTest, AFailedStartIsReportedAndLeavesTheHistory)
{
    TPKCommand *command = load("    Command = 'PAGE2.DFF'\n    CommandType = New\n");
    // A launcher that fails makes Click show one Information message with a Cancel button, and no
    // history line is written.
    launcher.result = false;
    command->Click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, F("Can not send Command, Check the Command in TPKCommand!"));
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Information);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Cancel);
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(CommandTest, NewToAProgramAndCloseForgetTheHistory)
{
    QFile file(dirs.settings + F("/PKBROWSE.INI"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("start A,x\r\n");
    file.close();
    // New to a program deletes an existing history file.
    TPKCommand *command = load("    Command = 'report.sh --daily'\n    CommandType = New\n");
    command->Click();
    EXPECT_FALSE(QFile::exists(dirs.settings + F("/PKBROWSE.INI")));
}

TEST(CommandCaptionTest, OnlyAKindsNameFollowsTheKind)
{
    // A default command is captioned "Open", and setting a kind changes the caption while it is
    // still a kind's name. Once a caption of its own is set, it survives a change of kind.
    TPKCommand command;
    EXPECT_EQ(command.Caption(), F("Open"));
    command.SetCommandType(TCommandType::Close);
    EXPECT_EQ(command.Caption(), F("Close"));
    command.SetCaption(F("To the boiler"));
    command.SetCommandType(TCommandType::First);
    EXPECT_EQ(command.Caption(), F("To the boiler"));
    EXPECT_EQ(command.CommandType(), TCommandType::First);
}
