/*
 * Turns a search list entry into a module address and type prefix, and starts that module's setup
 * page in a separate viewer process. execute looks for the viewer next to this program and for the
 * setup directory stored in the INI file. It asks the chooser for whichever one is missing and
 * stores a newly chosen setup directory back into the INI file. commandLine then builds the quoted
 * command, and the launcher starts it.
 */
#include "service/modulesetup.h"

#include "core/launcher.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/runstate.h"
#include "core/sysdirs.h"
#include "service/profile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString IniName = QStringLiteral("PANOKIVO.INI");
const QString SetupSection = QStringLiteral("SETUP");
const QString SetupKey = QStringLiteral("Setuppath");
const QString ViewerName = QStringLiteral("PkViewer");

// Accepts only a base-10 number that fits in 16 bits. "07" gives 7, while "70000" or "ab" give
// false and leave number untouched.
bool decimalNumber(const QString &text, quint16 &number)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (!ok || value > 0xFFFF)
        return false;
    number = quint16(value);
    return true;
}

// An argument as the launcher splits command lines: quoted when it holds blanks or quotes.
QString argument(const QString &text)
{
    // Plain text passes unchanged, and empty text becomes "" so the word is not lost. Inside the
    // quotes each quote becomes three, so a"b gives "a"""b".
    if (!text.isEmpty() && !text.contains(QLatin1Char(' ')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\t')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString pageDirectory()
{
    // The start directory of the file choosers: the running program's page directory, or the
    // working directory when none is set.
    return runState().pageDir.isEmpty() ? QDir::currentPath() : runState().pageDir;
}

bool fileExists(const QString &path)
{
    // An empty path counts as missing without being resolved. A directory of the same name also
    // counts as missing.
    return !path.isEmpty() && QFileInfo(Paths::resolve(path)).isFile();
}

} // namespace

std::optional<ModuleSelection> moduleOfEntry(const QString &entryText)
{
    ModuleSelection selection;
    // The columns are fixed. For "01.05: ABC..." the group is 1 (characters 0-1), the station is 5
    // (3-4) and the prefix is "ABC" (7-9). A shorter text gives a shorter or empty prefix.
    if (!decimalNumber(entryText.mid(0, 2), selection.group) ||
        !decimalNumber(entryText.mid(3, 2), selection.station))
        return std::nullopt;
    selection.typePrefix = entryText.mid(7, 3);
    return selection;
}

namespace ModuleSetup {

QString pageName(const QString &typePrefix)
{
    return typePrefix + QLatin1String("setup.dff");
}

QString viewerProgram()
{
    return Paths::join(SystemDirs::instance().exeDir(), ViewerName);
}

QString iniPath()
{
    return Paths::resolve(Paths::join(SystemDirs::instance().settingsDir(), IniName));
}

QString setupDirectory()
{
    return Profile::readString(iniPath(), SetupSection, SetupKey);
}

bool setSetupDirectory(const QString &directory)
{
    // The settings directory is created first so the INI file can be written even when the
    // directory does not exist yet.
    QDir().mkpath(SystemDirs::instance().settingsDir());
    return Profile::writeString(iniPath(), SetupSection, SetupKey, directory);
}

QString commandLine(const QString &program, const QString &setupDirectory, const QString &pageName,
                    const SearchSettings &settings, quint16 group, quint16 station)
{
    // The directory is joined to the name with a separator unless it ends with one already.
    const QString page = Paths::resolve(Paths::join(setupDirectory, pageName));
    QStringList words{argument(program), argument(page)};
    // Eight numbers follow the two paths. With commPort 1, commFormat 0, baudRate 4, repeats 1,
    // timeOut 500, group 1 and station 5, this appends "2 1 4 1 500 1 5 0".
    for (const qint32 number :
         {settings.commPort + 1, settings.commFormat + 1, settings.baudRate,
          qint32(settings.repeats), settings.timeOut, qint32(group), qint32(station), 0})
        words.append(QString::number(number));
    return words.join(QLatin1Char(' '));
}

bool execute(const std::optional<ModuleSelection> &selected, const SearchSettings &settings,
             const FileChooser &chooser)
{
    if (!selected) {
        showMessage(MsgKind::Information, QStringLiteral("Select module !"), MsgButtons::Cancel);
        return false;
    }
    const QString page = pageName(selected->typePrefix);
    QString program = viewerProgram();
    QString directory = setupDirectory();

    // Without a chooser, the missing path is passed to the launcher as it is. A chosen program is
    // used for this start only and is never stored.
    if (!fileExists(program) && chooser) {
        const QString chosen = chooser(QStringLiteral("Search for PkViewer.exe !"),
                                       QStringLiteral("exe"), 1, pageDirectory());
        if (!chosen.isEmpty())
            program = chosen;
    }
    if (!fileExists(Paths::join(directory, page)) && chooser) {
        const QString chosen = chooser(QStringLiteral("Search for setupform !"),
                                       QStringLiteral("dff"), 0, pageDirectory());
        if (!chosen.isEmpty()) {
            // Only the directory of the chosen page is kept. The page name still comes from the
            // module's type prefix.
            directory = Paths::directoryOf(chosen);
            setSetupDirectory(directory);
        }
    }

    const QString command =
        commandLine(program, directory, page, settings, selected->group, selected->station);
    if (ProgramLauncher::instance().start(command))
        return true;
    showMessage(MsgKind::Information, QStringLiteral("Can not send Command!"), MsgButtons::Cancel);
    return false;
}

} // namespace ModuleSetup
