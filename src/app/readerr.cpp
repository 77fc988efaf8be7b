/*
 * Shows the page reader's messages, either in a read-only, unwrapped text dialog with one Close
 * button or as plain lines on standard error when messages are to go there.
 */
#include "app/readerr.h"

#include "core/messages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>

TReadErrorForm::TReadErrorForm(QWidget *parent)
    : QDialog(parent)
    , Memo1(new QPlainTextEdit(this))
    , BitBtn1(new QPushButton(QStringLiteral("&Close")))
{
    setWindowTitle(QStringLiteral("ReadError "));
    resize(FormWidth, FormHeight);

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *panel = new QFrame(this);
    panel->setFixedHeight(PanelHeight);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->addStretch();
    panelLayout->addWidget(BitBtn1);
    panelLayout->addStretch();

    auto *layout = new QVBoxLayout(this);
    // No margins or spacing: the memo, with stretch 1, fills the dialog edge to edge and takes all
    // extra height above the panel.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Memo1, 1);
    layout->addWidget(panel);
}

void showReadErrors(const QStringList &lines)
{
    // No dialog is built in this mode: each line is written in the local 8-bit encoding with a
    // newline, and the stream is flushed.
    if (MessageService::stderrRequested()) {
        for (const QString &line : lines) {
            const QByteArray bytes = line.toLocal8Bit() + '\n';
            std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
        }
        std::fflush(stderr);
        return;
    }
    TReadErrorForm form;
    // The lines are joined with newlines; an empty list still shows the dialog with an empty memo.
    form.Memo1->setPlainText(lines.join(u'\n'));
    form.exec();
}
