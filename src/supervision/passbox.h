#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

// The password box: takes the acknowledgement code for a receipt (and for opening a log file).
// Not modal; it does not remember why it was opened: OK hands the code to whoever listens.
class TPassBox : public QDialog
{
public:
    explicit TPassBox(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Empties the entry, shows the box and puts the focus in the entry.
    void Ask();

    // OK: the typed code goes to this handler.
    std::function<void(const QString &code)> onOk;
};
