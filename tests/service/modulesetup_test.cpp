/*
 * Tests how a module entry from the search list turns into a setup start. moduleOfEntry parses the
 * group, station and type prefix from the entry. commandLine builds the viewer call. execute finds
 * the viewer and the setup page, asks through the chooser only for what is missing, and stores the
 * chosen page directory in the ini file. The SetupStart fixture builds bin, etc and setup under a
 * temporary root, points the run state's page directory at that root and restores the saved run
 * state afterwards. A last test checks reading and rewriting single ini values in place.
 */
#include "core/runstate.h"
#include "service/modulesetup.h"
#include "service/profile.h"
#include "support/testseams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates or truncates the file and writes the bytes; a failed assertion ends only this helper, so
// the calling test carries on.
void touch(const QString &path, const QByteArray &bytes = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array, so the later comparison fails instead
    // of the test stopping here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ModuleSetup, SelectionReadsGroupStationAndTypeFromTheEntry)
{
    // The entry is two digits of group, a dot, two digits of station, a colon and the module text;
    // the type prefix is the text's first word, here XYZ out of XYZ controller.
    const auto selection = moduleOfEntry(QStringLiteral("00.12: XYZ controller"));
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->group, 0);
    EXPECT_EQ(selection->station, 12);
    EXPECT_EQ(selection->typePrefix, QStringLiteral("XYZ"));
    EXPECT_EQ(moduleOfEntry(QStringLiteral("05.63: A"))->typePrefix, QStringLiteral("A"));
    // Text without the numeric prefix, an empty string and a group holding a non-digit all give no
    // selection.
    EXPECT_FALSE(moduleOfEntry(QStringLiteral("Searching")));
    EXPECT_FALSE(moduleOfEntry(QString()));
    EXPECT_FALSE(moduleOfEntry(QStringLiteral("0x.12: XYZ")));
}

TEST(ModuleSetup, CommandLineIsTheViewersNineArguments)
{
    SearchSettings settings;
    settings.commPort = 1;
    settings.commFormat = 0;
    settings.baudRate = 4;
    settings.repeats = 2;
    settings.timeOut = 110;
    // The numbers follow the page: commPort + 1 and commFormat + 1 (1 and 0 here give 2 and 1),
    // then baud rate 4, repeats 2 and timeout 110 unchanged, then group, station and a closing 0.
    EXPECT_EQ(
        ModuleSetup::commandLine(QStringLiteral("/opt/pano/PkViewer"), QStringLiteral("/srv/setup"),
                                 ModuleSetup::pageName(QStringLiteral("XYZ")), settings, 0, 12),
        QStringLiteral("/opt/pano/PkViewer /srv/setup/XYZsetup.dff 2 1 4 2 110 0 12 0"));
    // Paths holding a blank are quoted, and a trailing slash on the setup directory does not
    // double the separator.
    EXPECT_EQ(
        ModuleSetup::commandLine(QStringLiteral("/my pano/PkViewer"),
                                 QStringLiteral("/srv/set up/"), QStringLiteral("Ksetup.dff"),
                                 settings, 5, 63),
        QStringLiteral("\"/my pano/PkViewer\" \"/srv/set up/Ksetup.dff\" 2 1 4 2 110 5 63 0"));
}

class SetupStart : public testing::Test
{
protected:
    SetupStart()
        : dirs(root.filePath(QStringLiteral("bin")), root.filePath(QStringLiteral("etc")))
    {
        QDir(root.path()).mkpath(QStringLiteral("bin"));
        QDir(root.path()).mkpath(QStringLiteral("etc"));
        QDir(root.path()).mkpath(QStringLiteral("setup"));
        // The run state is global, so it is copied here and restored by the destructor to keep the
        // tests apart.
        saved = runState();
        // The page directory is where the chooser starts looking, as the second test checks.
        runState().pageDir = root.path();
        settings.commPort = 0;
        settings.commFormat = 1;
        settings.baudRate = 5;
        settings.repeats = 3;
        settings.timeOut = 220;
    }
    ~SetupStart() override { runState() = saved; }

    // root is declared before dirs, so the temporary directory already exists when the initializer
    // list takes paths from it; reordering these members would hand dirs paths from an
    // unconstructed object.
    QTemporaryDir root;
    FixedDirs dirs;
    RecordingLauncher launcher;
    ScriptedMessages messages;
    RunState saved;
    SearchSettings settings;
    QStringList asked;
};

TEST_F(SetupStart, StartsTheSetupPageOfTheIniDirectory)
{
    touch(root.filePath(QStringLiteral("bin/PkViewer")));
    touch(root.filePath(QStringLiteral("setup/XYZsetup.dff")));
    // Only the key in the setup section counts: section and key names match regardless of case,
    // and the same key under Other is ignored.
    touch(root.filePath(QStringLiteral("etc/panokivo.ini")),
          "[Other]\r\nSetuppath=/wrong\r\n[setup]\r\nSETUPPATH=" +
              root.filePath(QStringLiteral("setup")).toLatin1() + "\r\n");
    const auto chooser = [&](const QString &title, const QString &, int, const QString &) {
        asked.append(title);
        return QString();
    };
    // Both files are found, so the chooser must not be called.
    EXPECT_TRUE(
        ModuleSetup::execute(ModuleSelection{0, 12, QStringLiteral("XYZ")}, settings, chooser));
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(launcher.started.size(), 1);
    // With the fixture settings, commPort 0 and commFormat 1 become 1 and 2, followed by 5, 3,
    // 220, group 0, station 12 and the closing 0.
    EXPECT_EQ(launcher.started[0], QStringLiteral("%1 %2 1 2 5 3 220 0 12 0")
                                       .arg(root.filePath(QStringLiteral("bin/PkViewer")),
                                            root.filePath(QStringLiteral("setup/XYZsetup.dff"))));
}

TEST_F(SetupStart, AsksForAMissingProgramAndSetupPageAndKeepsTheChosenDirectory)
{
    touch(root.filePath(QStringLiteral("elsewhere")));
    const QString chosenPage = root.filePath(QStringLiteral("setup/ABCsetup.dff"));
    touch(chosenPage);
    const auto chooser = [&](const QString &title, const QString &suffix, int filter,
                             const QString &start) {
        asked.append(QStringLiteral("%1|%2|%3|%4").arg(title, suffix).arg(filter).arg(start));
        // Filter 1 is the viewer request and gets the stray file; any other request gets the
        // chosen page.
        return filter == 1 ? root.filePath(QStringLiteral("elsewhere")) : chosenPage;
    };
    EXPECT_TRUE(
        ModuleSetup::execute(ModuleSelection{3, 4, QStringLiteral("ABC")}, settings, chooser));
    // Neither the viewer nor an ini file exists, so the viewer is asked for first and the setup
    // page second, both starting in the page directory.
    EXPECT_EQ(asked, QStringList({QStringLiteral("Search for PkViewer.exe !|exe|1|") + root.path(),
                                  QStringLiteral("Search for setupform !|dff|0|") + root.path()}));
    EXPECT_TRUE(launcher.started.value(0).startsWith(root.filePath(QStringLiteral("elsewhere")) +
                                                     u' ' + chosenPage + u' '));
    // The chosen page's directory becomes the setup directory and is written to a new PANOKIVO.INI
    // under a [SETUP] section with CRLF line ends.
    EXPECT_EQ(ModuleSetup::setupDirectory(), root.filePath(QStringLiteral("setup")));
    EXPECT_EQ(contents(root.filePath(QStringLiteral("etc/PANOKIVO.INI"))),
              "[SETUP]\r\nSetuppath=" + root.filePath(QStringLiteral("setup")).toLatin1() + "\r\n");
}

TEST_F(SetupStart, TellsWhenNoModuleIsSelectedOrTheCommandDoesNotStart)
{
    // Without a selection, nothing is launched and the user is told to pick a module.
    EXPECT_FALSE(ModuleSetup::execute(std::nullopt, settings, {}));
    EXPECT_TRUE(launcher.started.isEmpty());
    // A launcher that reports failure makes execute return false after showing the second message.
    launcher.result = false;
    EXPECT_FALSE(ModuleSetup::execute(ModuleSelection{0, 1, QStringLiteral("ABC")}, settings, {}));
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Select module !"));
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("Can not send Command!"));
    for (const RecordedMessage &message : messages.shown) {
        EXPECT_EQ(message.kind, MsgKind::Information);
        EXPECT_EQ(message.buttons, MsgButtons::Cancel);
    }
}

TEST(Profile, ReadsAndWritesSingleValuesKeepingTheRest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    EXPECT_EQ(
        Profile::readString(path, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("none")),
        QStringLiteral("none"));
    // Backslashes in values, blanks around the equals sign and comment lines must survive both
    // reading and rewriting.
    touch(path, "; comment\r\n[A]\r\nk=C:\\pages\\\r\nother = 1\r\n\r\n[B]\r\nk=2\r\n");
    // Section and key are matched without regard to case.
    EXPECT_EQ(Profile::readString(path, QStringLiteral("a"), QStringLiteral("K")),
              QStringLiteral("C:\\pages\\"));
    EXPECT_EQ(Profile::readString(path, QStringLiteral("B"), QStringLiteral("k")),
              QStringLiteral("2"));
    EXPECT_EQ(Profile::readString(path, QStringLiteral("A"), QStringLiteral("missing")), QString());

    ASSERT_TRUE(Profile::writeString(path, QStringLiteral("A"), QStringLiteral("k"),
                                     QStringLiteral("/new")));
    ASSERT_TRUE(Profile::writeString(path, QStringLiteral("A"), QStringLiteral("added"),
                                     QStringLiteral("3")));
    ASSERT_TRUE(
        Profile::writeString(path, QStringLiteral("C"), QStringLiteral("k"), QStringLiteral("4")));
    // An existing key is replaced in place, a new key goes after the section's last entry and
    // before its blank line, and an unknown section is appended at the end.
    EXPECT_EQ(contents(path), "; comment\r\n[A]\r\nk=/new\r\nother = 1\r\nadded=3\r\n\r\n[B]\r\n"
                              "k=2\r\n[C]\r\nk=4\r\n");
}

} // namespace
