/*
 * Maps the message service's kinds, button sets and answers onto a modal QMessageBox. show() picks
 * the caption, builds the box from iconOf and buttonsOf, sets its default from defaultButtonOf,
 * runs it and turns the clicked button back into an MsgAnswer with answerOf. The constructor
 * installs the object as the current message service. The destructor uninstalls it only while it
 * is still the installed one, so a service installed later is left in place.
 */
#include "app/messagebox.h"

#include "app/application.h"

#include <QMessageBox>

namespace {

QMessageBox::Icon iconOf(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Information:
        return QMessageBox::Information;
    case MsgKind::Warning:
        return QMessageBox::Warning;
    case MsgKind::Error:
        return QMessageBox::Critical;
    case MsgKind::Confirmation:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the enumeration; such a kind gets a box without an icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::Cancel:
        return QMessageBox::Cancel;
    }
    // A button set outside the enumeration falls back to a single OK button.
    return QMessageBox::Ok;
}

// Closing the box without a button (Escape, the close box) counts as the last button.
MsgAnswer answerOf(int button, MsgButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    default:
        break;
    }
    // Any other result, such as the code exec returns when the box is dismissed without a button,
    // is mapped by the button set: OkCancel gives Cancel and YesNo gives No.
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
        return MsgAnswer::Cancel;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::Cancel:
        break;
    }
    return MsgAnswer::Cancel;
}

// YesNo defaults to Yes, Cancel to Cancel, and both Ok and OkCancel to Ok, so Enter picks the
// affirmative button.
QMessageBox::StandardButton defaultButtonOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::YesNo:
        return QMessageBox::Yes;
    case MsgButtons::Cancel:
        return QMessageBox::Cancel;
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

MessageBoxService::MessageBoxService()
{
    MessageService::install(this);
}

MessageBoxService::~MessageBoxService()
{
    if (&MessageService::instance() == this)
        MessageService::install(nullptr);
}

MsgAnswer MessageBoxService::show(MsgKind kind, const QString &text, MsgButtons buttons,
                                  const QString &title)
{
    // An empty title takes the application's title; if that is empty too, the Qt application name.
    QString caption = title.isEmpty() ? TApplication::Title() : title;
    if (caption.isEmpty())
        caption = QCoreApplication::applicationName();
    QMessageBox box(iconOf(kind), caption, text, buttonsOf(buttons));
    // Paths and exception texts may hold "<"; they are never markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButtonOf(buttons));
    // exec returns the standard button code of the clicked button, which answerOf translates.
    return answerOf(box.exec(), buttons);
}
