/*
 * Tests the supervision rules. The alarm timer counts whole-second changes of a manual clock up to
 * a limit. The mask and output texts of an alarm address are checked for what they accept and
 * refuse. Command launching turns a configured command into a viewer call for a page, or into a
 * program start without a shell. The command tests run in a fixture that fixes the viewer
 * directory, makes a page directory whose name holds a blank current, and restores the run state
 * and working directory afterwards.
 */
#include "core/exception.h"
#include "core/runstate.h"
#include "supervision/alarmaddress.h"
#include "supervision/commandlaunch.h"
#include "supervision/ttimer.h"
#include "support/testseams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Short wrapper for the Latin-1 literals in the case tables.
QString F(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

TEST(AlarmTimer, CountsTheWholeSecondsTheClockMovesOn)
{
    // Starting 100 ms before a second changes lets the test cross second boundaries with small
    // steps.
    ManualClock clock(QDateTime(QDate(2026, 1, 5), QTime(8, 0, 0, 900)));
    TTimer timer;
    EXPECT_FALSE(timer.TimeOut()) << "not running";
    timer.Activate(3);
    EXPECT_TRUE(timer.Running());
    clock.advance(50);
    EXPECT_FALSE(timer.TimeOut()) << "the same second";
    EXPECT_EQ(timer.GetTimeCounter(), 0);
    clock.advance(100); // 08:00:01.050: the second has changed
    EXPECT_FALSE(timer.TimeOut());
    EXPECT_EQ(timer.GetTimeCounter(), 1);
    clock.advance(1900); // 08:00:02.950
    EXPECT_FALSE(timer.TimeOut());
    EXPECT_EQ(timer.GetTimeCounter(), 2);
    // At 08:00:03.050 the third second change reaches the limit of 3.
    clock.advance(100);
    EXPECT_TRUE(timer.TimeOut());
    EXPECT_FALSE(timer.Running()) << "stops when it times out";
    EXPECT_FALSE(timer.TimeOut());

    // Init clears both the count and the limit.
    timer.Init();
    EXPECT_EQ(timer.GetTimeCounter(), 0);
    EXPECT_EQ(timer.Limit(), 0);
}

TEST(AlarmTimer, APollGapOfAMinuteOrMoreCountsInFullAndAClockSetBackCountsNothing)
{
    ManualClock clock;
    TTimer timer;
    timer.Activate(90);
    // A jump of 60 s adds 60 at once.
    clock.advance(60000);
    EXPECT_FALSE(timer.TimeOut());
    EXPECT_EQ(timer.GetTimeCounter(), 60);
    // Setting the clock back an hour adds nothing, yet the next 30 s are counted from the new
    // time: 60 + 30 reaches the limit of 90.
    clock.advance(-3600 * 1000);
    EXPECT_FALSE(timer.TimeOut());
    EXPECT_EQ(timer.GetTimeCounter(), 60);
    clock.advance(30000);
    EXPECT_TRUE(timer.TimeOut());
}

TEST(AlarmMaskText, TheMaskCheckTakesFourUpperCaseDigitsWithContiguousBits)
{
    const struct
    {
        const char *text;
        bool valid;
    } cases[] = {{"0000", true}, {"0001", true},  {"FFFF", true},  {"0FF0", true}, {"8000", true},
                 {"0003", true}, {"0101", false}, {"00f0", false}, {"FFF", false}, {"0FFFF", false},
                 {"", false},    {"00G0", false}, {" 001", false}, {"F00F", false}};
    // Valid means exactly four upper-case hex digits whose set bits form one run; 0000 counts,
    // 0101 and F00F do not, and lower case, blanks and other lengths fail.
    for (const auto &c : cases)
        EXPECT_EQ(AlarmMask::isValid(F(c.text)), c.valid) << c.text;

    ScriptedMessages messages;
    // check shows an error message only for the invalid text.
    EXPECT_TRUE(AlarmMask::check(F("00F0")));
    EXPECT_FALSE(AlarmMask::check(F("00f0")));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, F("Wrong MaskValue"));
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
}

TEST(AlarmMaskText, TheFieldIsTheMaskShiftedToItsLowestBit)
{
    const struct
    {
        const char *text;
        int mask;
        int shift;
    } cases[] = {{"0001", 1, 0},  {"00F0", 15, 4},  {"FFFF", 65535, 0}, {"0000", 0, 0},
                 {"8000", 1, 15}, {"0ff0", 255, 4}, {"0101", 0x101, 0}};
    // field accepts lower case and bits that are not contiguous, and returns the mask moved down
    // to bit 0 with the shift that took: 00F0 gives 15 and 4.
    for (const auto &c : cases) {
        const std::optional<AlarmMask::Field> field = AlarmMask::field(F(c.text));
        ASSERT_TRUE(field) << c.text;
        EXPECT_EQ(field->mask, c.mask) << c.text;
        EXPECT_EQ(field->shift, c.shift) << c.text;
    }
    // Empty text, non-hex text and more than four digits give no field.
    EXPECT_FALSE(AlarmMask::field(F("")));
    EXPECT_FALSE(AlarmMask::field(F("XYZ")));
    EXPECT_FALSE(AlarmMask::field(F("10000")));
}

TEST(AlarmOutputText, AcceptsOneBitOfAModulesParameter)
{
    // The text is group.station.parameter.mask, kept as given, with the mask read as hex.
    const AlarmOutput output = AlarmOutput::parse(F("1.2.300.0001"));
    EXPECT_EQ(output.text, F("1.2.300.0001"));
    EXPECT_EQ(output.group, 1);
    EXPECT_EQ(output.station, 2);
    EXPECT_EQ(output.parameter, 300);
    EXPECT_EQ(output.mask, 1);
    EXPECT_EQ(AlarmOutput::parse(F("63.63.65535.8000")).mask, 0x8000);
    // What follows a fourth "." is dropped.
    EXPECT_EQ(AlarmOutput::parse(F("0.1.5.0010.junk")).mask, 0x10);
    // An empty text is not refused; it gives an output that is off.
    EXPECT_FALSE(AlarmOutput::parse(QString()).isOn());
}

TEST(AlarmOutputText, RefusesAnythingElseWithWrongOutputString)
{
    ScriptedMessages messages;
    // Refused here: station 0, group 64, masks with two bits or none, a missing mask, a parameter
    // above 65535, non-digits, a sign and a trailing blank.
    for (const char *text :
         {"1.0.300.0001", "64.1.1.0001", "1.2.300.0003", "1.2.300.0000", "1.2.300",
          "1.2.65536.0001", "a.2.300.0001", "1.-2.300.0001", "1.2.300.0001 "}) {
        try {
            AlarmOutput::parse(F(text));
            ADD_FAILURE() << text << " accepted";
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), F("Wrong OutputString")) << text;
        }
    }
    // Only the malformed masks ("0001 " and nothing else here) show the mask message.
    EXPECT_EQ(messages.texts(), QStringList{F("Wrong MaskValue")});
}

class CommandLaunchTest : public testing::Test
{
protected:
    // dir is declared before dirs, and saved copies the run state before the body changes it, so
    // the destructor can restore it.
    CommandLaunchTest()
        : dirs(F("/opt/pano"), dir.path())
        , saved(runState())
    {
        runState().pageDir = dir.filePath(F("page dir"));
        QDir(dir.path()).mkpath(F("page dir"));
        QDir(dir.path()).mkpath(F("other"));
        touch(F("page dir/SECOND.DFF"));
        touch(F("other/third.dff"));
        touch(F("page dir/tool.sh"));
        previousDir = QDir::currentPath();
        // The page directory becomes current, so relative program names such as tool.sh are found
        // as written.
        QDir::setCurrent(runState().pageDir);
    }
    ~CommandLaunchTest() override
    {
        QDir::setCurrent(previousDir);
        runState() = saved;
    }

    // Creates an empty file under the temporary directory; a failed assertion leaves only this
    // helper.
    void touch(const QString &name)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir;
    FixedDirs dirs;
    RunState saved;
    QString previousDir;
};

TEST_F(CommandLaunchTest, PagesOpenInTheViewerAndProgramsAreFoundAsWritten)
{
    const QString viewer = F("/opt/pano/PkViewer \"");
    const QString pages = runState().pageDir;
    const QString third = dir.filePath(F("other/third.dff"));
    const struct
    {
        QString command;
        QString line;
    } cases[] = {
        // A page without a directory comes from the page's directory, whether or not it exists.
        // (The page's directory holds a blank: it is quoted.)
        {F("PAGE2.DFF"), viewer + pages + F("/PAGE2.DFF\"")},
        {F("second.dff"), viewer + pages + F("/second.dff\"")},
        // With a directory it is taken as written when it exists.
        {third, F("/opt/pano/PkViewer ") + third},
        {F("C:\\PAGES\\GONE.DFF"), viewer + pages + F("/GONE.DFF\"")},
        // A blank: a program with arguments, unchanged, also a page path with a blank.
        {F("kivoctl --bus x.json read R 0.1.10"), F("kivoctl --bus x.json read R 0.1.10")},
        {F("my page.dff"), F("my page.dff")},
        // A program that exists is started as written, another is looked for on the path.
        {F("tool.sh"), F("tool.sh")},
        {F("TOOL.SH"), F("tool.sh")},
        {F("C:\\TOOLS\\CALC.EXE"), F("CALC.EXE")},
    };
    // A page keeps the case it is written in even when a file differs in case (second.dff against
    // SECOND.DFF), while a program name takes the existing file's case (TOOL.SH becomes tool.sh).
    for (const auto &c : cases)
        EXPECT_EQ(CommandLaunch::commandLine(c.command), c.line) << c.command.toStdString();
}

TEST_F(CommandLaunchTest, ATooLongCommandIsNotStarted)
{
    ScriptedMessages messages;
    RecordingLauncher launcher;
    // A 256-character command is refused with a Cancel message and nothing is started; 255
    // characters is the longest accepted.
    EXPECT_FALSE(CommandLaunch::start(QString(256, u'x')));
    EXPECT_TRUE(launcher.started.isEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, F("Can not send the Command, The Command is to long!"));
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Cancel);
    EXPECT_TRUE(CommandLaunch::start(QString(255, u'x')));
    EXPECT_EQ(launcher.started.size(), 1);
}

TEST_F(CommandLaunchTest, TheProgramGetsItsArgumentsWithoutAShell)
{
    // A real start: a shell would expand the variable, split at ";" and glob "*".
    const QString script = dir.filePath(F("other/args.sh"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes each argument on its own line to a temporary file and then renames it,
        // so the result file appears only once it is complete.
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
                   "mv \"$0.tmp\" \"$0.out\"\n");
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    ScriptedMessages messages;
    // The quotes group two words into one argument and are removed, while $HOME, the semicolon and
    // the star reach the program literally.
    ASSERT_TRUE(CommandLaunch::start(script + F(" $HOME a;b * \"two words\"")));
    const QString result = script + F(".out");
    // The program runs on its own; wait for what it writes (not a timing condition: any
    // delay passes).
    for (int i = 0; i < 6000 && !QFile::exists(result); ++i)
        QThread::msleep(10);
    QFile file(result);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(file.readAll()), F("$HOME\na;b\n*\ntwo words\n"));
    // No message is shown for a start that succeeds.
    EXPECT_TRUE(messages.shown.isEmpty());
}
