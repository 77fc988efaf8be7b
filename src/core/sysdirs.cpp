/*
 * Picks the directory provider, the installed one or a function-static standard one, and computes
 * the standard program and settings directories.
 */
#include "core/sysdirs.h"

#include <QCoreApplication>
#include <QDir>

namespace {
SystemDirs *installedDirs = nullptr;
}

SystemDirs &SystemDirs::instance()
{
    static StandardDirs standardDirs;
    return installedDirs ? *installedDirs : standardDirs;
}

void SystemDirs::install(SystemDirs *dirs)
{
    installedDirs = dirs;
}

QString StandardDirs::exeDir() const
{
    // Without an application object there is no program path, so the current working directory is
    // used.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString StandardDirs::settingsDir() const
{
    const QString fromEnv = qEnvironmentVariable("PANO_SYSDIR");
    // An empty PANO_SYSDIR counts as unset.
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir::homePath() + QLatin1String("/.config/pano");
}
