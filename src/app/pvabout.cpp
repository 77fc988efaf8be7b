/*
 * Builds the about dialog: a sunken panel with a standard computer icon beside the product name,
 * version and notice labels, and a centred OK button below that accepts the dialog. The fixed-size
 * constraint keeps the dialog at its content size. ShowModal sizes it, centres it on the primary
 * screen's available area and runs it modally.
 */
#include "app/pvabout.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

// The labels and button start without a parent; adding them to the layouts makes them children of
// the panel or the dialog.
TPVAboutForm::TPVAboutForm(QWidget *parent)
    : QDialog(parent)
    , ProductName(new QLabel(QStringLiteral("Pano Viewer")))
    , Version(new QLabel(QStringLiteral("Version 3.1:001")))
    , Copyright(new QLabel(QStringLiteral("Run-time viewer for Kivo bus operator panels.\n"
                                          "Free to use with the Pano Kivo page designer.")))
    , OKButton(new QPushButton(QStringLiteral("OK")))
{
    setWindowTitle(QStringLiteral("About Pano Viewer"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    QFont nameFont = ProductName->font();
    nameFont.setBold(true);
    nameFont.setPixelSize(ProductNamePixels);
    ProductName->setFont(nameFont);

    auto *icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);

    auto *panel = new QFrame;
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *panelLayout = new QGridLayout(panel);
    // The icon spans rows 0 to 2 of column 0; column 1, holding the texts, takes all extra width.
    panelLayout->addWidget(icon, 0, 0, 3, 1);
    panelLayout->addWidget(ProductName, 0, 1);
    panelLayout->addWidget(Version, 1, 1);
    panelLayout->addWidget(Copyright, 2, 1);
    panelLayout->setColumnStretch(1, 1);

    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TPVAboutForm::ShowModal()
{
    adjustSize();
    // Without a primary screen the dialog keeps its position; subtracting its own centre puts the
    // dialog's centre on the screen's centre.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Returns QDialog's result, Accepted when OK is pressed.
    return exec();
}
