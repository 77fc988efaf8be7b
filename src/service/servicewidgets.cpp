/*
 * Builds the small widgets the module service windows share, plus helpers that keep them painted
 * while a transfer holds the event loop.
 */
#include "service/servicewidgets.h"

#include "controls/numinp.h"
#include "core/messages.h"
#include "service/configfile.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

namespace ServiceWidgets {

namespace {

constexpr int HighestAddress = 63;

class ParameterField : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        const Qt::FocusReason reason = event->reason();
        // Focus lost to another window or to a popup is not checked. m_checking ignores the focus
        // loss that the message box itself causes.
        if (m_checking || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return;
        const QString error = ConfigFile::parameterFieldError(text());
        if (error.isEmpty())
            return;
        m_checking = true;
        showMessage(MsgKind::Error, error);
        m_checking = false;
        // The focus is still on its way to the other control; it is taken back once it arrived.
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
    }

private:
    bool m_checking = false;
};

} // namespace

TNumInp *addressField(int lowest, int value)
{
    auto *field = new TNumInp;
    field->SetDatatype(NumInp::dtByte);
    // Every address field shares the upper limit of 63; only the lower limit varies.
    field->SetMax(HighestAddress);
    field->SetMin(lowest);
    field->SetValue(value);
    field->SetDigits(2);
    field->setMinimumWidth(field->Width());
    return field;
}

QProgressBar *meter()
{
    auto *bar = new QProgressBar;
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

QLineEdit *parameterField(const QString &text)
{
    return new ParameterField(text);
}

void showProgress(QProgressBar *meter, int percent)
{
    meter->setValue(percent);
    // repaint draws immediately, whereas update would wait for an event loop the transfer is not
    // running.
    meter->repaint();
}

void showHelpNotice()
{
    showMessage(MsgKind::Information,
                QStringLiteral("Help is not available in this version of Pano Viewer."));
}

WaitCursor::WaitCursor()
{
    // Each object pushes one override cursor and its destructor pops it, so nested WaitCursors
    // restore in order.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace ServiceWidgets
