#pragma once

#include <QString>

class QLineEdit;
class QProgressBar;
class QWidget;
class TNumInp;

// Pieces the module service windows share.
namespace ServiceWidgets {

// A group or station field: a whole number from lowest to 63.
TNumInp *addressField(int lowest, int value);
// The progress meter of a transfer.
QProgressBar *meter();
// A parameter number field ("$0000"): leaving it with a text that is no number from 0 to $FFF
// tells the operator and keeps the focus there.
QLineEdit *parameterField(const QString &text);
// Sets the meter and paints it at once, the transfer holding the event loop.
void showProgress(QProgressBar *meter, int percent);
// "Help is not available": the help file of the classic program cannot be shown here.
void showHelpNotice();

// The hourglass for the life of the object.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace ServiceWidgets
