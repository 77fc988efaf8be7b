#pragma once

#include <QString>

class QWidget;

// The file-choice dialog of the point editors in command mode ("Dialog"): a file-open dialog
// over pages, programs and the other files a command may name, preset to commands.
namespace TBrowser {

// The filters, "Command (*.EXE;*.DFF;*.BAT)" the sixth.
QStringList commandFilters();
// The directory the dialog starts in: the directory of text, or the page's directory.
QString startDirectory(const QString &text);
// Lets the operator choose a file for text; the chosen file's full path, or text unchanged.
// The page's directory is the current directory again afterwards.
QString chooseCommand(QWidget *parent, const QString &text);

} // namespace TBrowser
