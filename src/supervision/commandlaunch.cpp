/*
 * Turns the command of an alarm point, alarm line or page button into a command line and hands it
 * to the program launcher. commandLine picks one of three forms: a line with a blank as it is, a
 * page file opened by the viewer, or a single program path. start refuses a command that is too
 * long before building the line, and reports a refused or failed start in a message box.
 */
#include "supervision/commandlaunch.h"

#include "core/launcher.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/runstate.h"
#include "core/sysdirs.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString ViewerProgram = QStringLiteral("PkViewer");

// One word of a command line: quoted when it holds a blank or a quote.
QString word(const QString &text)
{
    // Example: a path without blank or quote stays bare, while a"b becomes "a"""b" (each inner
    // quote tripled, then the whole word wrapped in quotes).
    if (!text.contains(u' ') && !text.contains(u'"'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\"\""));
    return u'"' + quoted + u'"';
}

QString pageDir()
{
    // An empty page directory falls back to the current directory at each call.
    const QString dir = runState().pageDir;
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

bool fileExists(const QString &path)
{
    return QFileInfo(Paths::resolve(path)).isFile();
}

} // namespace

namespace CommandLaunch {

QString commandLine(const QString &command)
{
    // Any blank marks a program with arguments, so no path resolving or quoting is done on it.
    if (command.contains(u' '))
        return command;
    const QString native = Paths::toNative(command);
    const QFileInfo info(native);
    // The suffix test ignores case, so pump.dff and PUMP.DFF both go to the viewer; without a
    // directory part the page is looked for in the page directory by its file name.
    if (info.suffix().compare(QLatin1String("DFF"), Qt::CaseInsensitive) == 0) {
        const QString viewer = Paths::join(SystemDirs::instance().exeDir(), ViewerProgram);
        const QString page = Paths::hasDirectoryPart(command) && fileExists(command)
                                 ? Paths::resolve(command)
                                 : Paths::join(pageDir(), info.fileName());
        return word(viewer) + u' ' + word(page);
    }
    return fileExists(command) ? word(Paths::resolve(command)) : word(info.fileName());
}

bool start(const QString &command)
{
    if (command.size() >= MaxLength) {
        showMessage(MsgKind::Information,
                    QStringLiteral("Can not send the Command, The Command is to long!"),
                    MsgButtons::Cancel);
        return false;
    }
    if (!ProgramLauncher::instance().start(commandLine(command))) {
        showMessage(MsgKind::Information,
                    QStringLiteral("Can not send Command, Check the Command in the Database!"),
                    MsgButtons::Cancel);
        return false;
    }
    return true;
}

} // namespace CommandLaunch
