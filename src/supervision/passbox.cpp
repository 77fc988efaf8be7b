/*
 * A non-modal password box: Ask clears the entry and brings the box forward with focus in the
 * field, and OK hands the typed text to onOk.
 */
#include "supervision/passbox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPassBox::TPassBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Edit1(new QLineEdit)
    , OKBtn(new QPushButton(QStringLiteral("&OK")))
    , CancelBtn(new QPushButton(QStringLiteral("&Cancel")))
{
    setObjectName(QStringLiteral("PassBox"));
    setWindowTitle(QStringLiteral("Password"));
    setModal(false);
    Edit1->setEchoMode(QLineEdit::Password);
    // Each typed character shows as "*".
    Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    Edit1->setMinimumWidth(180);
    OKBtn->setDefault(true);
    // OK does not close the box itself; with no onOk set, the click does nothing.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (onOk)
            onOk(Edit1->text());
    });
    // Cancel, Escape and the close box hide the box.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
    // SetFixedSize keeps the box at its layout's size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TPassBox::Ask()
{
    Edit1->clear();
    show();
    raise();
    activateWindow();
    Edit1->setFocus();
}
