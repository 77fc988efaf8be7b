#pragma once

#include "access/modemdialing.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TNumInp;

// "Dial/Hang Up": the window of the modem dialogue. It shows the port's settings and the
// dialogue's log while it dials; its Cancel button ends the dialling.
class TDialForm : public QDialog
{
public:
    explicit TDialForm(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
    QLineEdit *InitStringE;
    QLineEdit *DialStringE;
    QComboBox *CommPort;
    QComboBox *BaudRate;
    TNumInp *Repeats;
    TNumInp *TimeOut;
    QComboBox *CommFormat;
    QPushButton *CloseBtn;

    // Takes the port's handle and settings and shows them.
    void Setup(const ModemDialSettings &settings);

    // Dials, the window shown meanwhile; true when connected. A failure is reported to
    // "modem.log" when unattended, else to the operator; a cancel is not reported.
    bool Dial(bool unattended);
    // Hangs up without showing the window; true when the line is still up (reported as Dial).
    bool HangUp(bool unattended);

    DialResult lastResult() const { return m_lastResult; }
    // Called on every round of waiting, before the window's events are processed (tests press
    // Cancel here).
    std::function<void()> whileWaiting;

private:
    bool cancelCheck();

    ModemDialSettings m_settings;
    DialResult m_lastResult = DialResult::Cancelled;
    bool m_cancelPressed = false;
};

// Makes the bus components of Modem ports dial and hang up through the dial window; unattended
// tells whether failures go to "modem.log" (the viewer runs a page) or to the operator.
void installModemDialer(std::function<bool()> unattended);
// Modem ports are no longer dialled (they stay open but not connected).
void removeModemDialer();
