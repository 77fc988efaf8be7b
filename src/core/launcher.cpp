/*
 * Picks the launcher in effect, the installed one or a function-static system launcher. The system
 * launcher splits the command line, looks the program path up without regard to case and starts it
 * detached.
 */
#include "core/launcher.h"

#include "core/paths.h"

#include <QProcess>

namespace {
ProgramLauncher *installedLauncher = nullptr;
}

ProgramLauncher &ProgramLauncher::instance()
{
    static SystemLauncher systemLauncher;
    return installedLauncher ? *installedLauncher : systemLauncher;
}

void ProgramLauncher::install(ProgramLauncher *launcher)
{
    installedLauncher = launcher;
}

bool SystemLauncher::start(const QString &commandLine)
{
    QStringList args = QProcess::splitCommand(commandLine);
    // A command line that is empty or only blanks starts nothing.
    if (args.isEmpty())
        return false;
    QString program = Paths::resolve(args.takeFirst());
    return QProcess::startDetached(program, args);
}
