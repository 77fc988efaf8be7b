#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the program icon, the product name, the version and the vendor's notice.
class TPVAboutForm : public QDialog
{
public:
    static constexpr int ProductNamePixels = 19;

    explicit TPVAboutForm(QWidget *parent = nullptr);

    QLabel *ProductName;
    QLabel *Version;
    QLabel *Copyright;
    QPushButton *OKButton;

    // Shows the box centred on the screen and returns when it is closed.
    int ShowModal();
};
