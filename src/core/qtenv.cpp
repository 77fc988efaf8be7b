/*
 * Sets the runtime-directory and platform variables before Qt reads them; a variable that already
 * has a value is left as it is.
 */
#include "core/qtenv.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

void prepareQtEnvironment(bool headless)
{
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // The user id in the name keeps users apart in a shared temporary directory.
        const QString dir = QDir::tempPath() + QStringLiteral("/runtime-%1").arg(getuid());
        // If the directory cannot be made, XDG_RUNTIME_DIR stays unset.
        if (QDir().mkpath(dir)) {
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
        }
    }
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
