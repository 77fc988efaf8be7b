/*
 * Implements the command-mode file chooser of the point editors. startDirectory picks where the
 * dialog opens: the directory of the current text if it names one, otherwise the page directory,
 * otherwise the process's current directory. chooseCommand presets the dialog with the filters,
 * the Command filter and the current file name. It returns the choice with native separators, and
 * afterwards makes the page directory current again.
 */
#include "supervision/browser.h"

#include "core/paths.h"
#include "core/runstate.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace TBrowser {

QStringList commandFilters()
{
    // File names on this platform differ in case: each pattern in both.
    return {QStringLiteral("Definition Form Files (*.DFF *.dff)"),
            QStringLiteral("Exe Files (*.EXE *.exe)"),
            QStringLiteral("PLC Source Files (*.PLC *.plc)"),
            QStringLiteral("Database (*.DB *.db)"),
            QStringLiteral("LogFile (*.LOG *.log)"),
            QStringLiteral("Command (*.EXE *.DFF *.BAT *.exe *.dff *.bat *.sh)"),
            QStringLiteral("Text Files (*.TXT *.txt)")};
}

QString startDirectory(const QString &text)
{
    if (Paths::hasDirectoryPart(text))
        return QFileInfo(Paths::toNative(text)).absolutePath();
    return runState().pageDir.isEmpty() ? QDir::currentPath() : runState().pageDir;
}

QString chooseCommand(QWidget *parent, const QString &text)
{
    QFileDialog dialog(parent, QStringLiteral("Dialog"), startDirectory(text));
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = commandFilters();
    dialog.setNameFilters(filters);
    // Index 5 is the Command filter in the list above, so commands are offered first.
    dialog.selectNameFilter(filters[5]);
    dialog.setDefaultSuffix(QStringLiteral("exe"));
    if (!text.isEmpty())
        dialog.selectFile(QFileInfo(Paths::toNative(text)).fileName());
    // A cancelled dialog, or one with no selection, returns the text unchanged.
    QString result = text;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        result = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    // Restored only when a page directory is known; otherwise the current directory is left as the
    // dialog may have left it.
    if (!runState().pageDir.isEmpty())
        QDir::setCurrent(runState().pageDir);
    return result;
}

} // namespace TBrowser
