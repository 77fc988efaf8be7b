/*
 * The alarm box window. The constructor lays out a bold, centred type line above a centred OK
 * button. showAlarm sets the text, may echo it to standard error, centres the window the first
 * time only and brings it to the front. OK empties the line and hides the window, and each
 * activation of the window beeps.
 */
#include "supervision/larmbox.h"

#include "core/messages.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>

TLarmBox::TLarmBox(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , TypeLabel(new QLabel(QString::fromLatin1(InitialText)))
    , OKButton(new QPushButton(QStringLiteral("OK")))
{
    setObjectName(QStringLiteral("LarmBox"));
    setWindowTitle(QStringLiteral("Alarm"));
    QFont typeFont = TypeLabel->font();
    typeFont.setBold(true);
    typeFont.setPointSize(typeFont.pointSize() + 6);
    TypeLabel->setFont(typeFont);
    TypeLabel->setAlignment(Qt::AlignCenter);
    TypeLabel->setMinimumWidth(220);

    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TypeLabel);
    layout->addLayout(buttons);
    // The window takes the size of its contents, so a longer type text widens it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TLarmBox::showAlarm(const QString &type)
{
    TypeLabel->setText(type);
    if (MessageService::stderrRequested()) {
        // The line is flushed at once so that it shows up even if the process ends soon after.
        const QByteArray line = (QStringLiteral("Alarm: ") + type).toLocal8Bit() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }
    if (!m_placed) {
        // Where the operator looks first; later it stays where it was put.
        adjustSize();
        // Without a primary screen the window stays where the window system puts it, and it is
        // still counted as placed.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

void TLarmBox::OKButtonClick()
{
    TypeLabel->clear();
    hide();
}

bool TLarmBox::event(QEvent *event)
{
    // This sounds on every activation, the one from showAlarm included, and again whenever the
    // operator comes back to the window.
    if (event->type() == QEvent::WindowActivate)
        QApplication::beep();
    return QWidget::event(event);
}
