#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

// Lists the messages of the page reader: a memo above a 41-pixel bottom panel with one Close
// button.
class TReadErrorForm : public QDialog
{
public:
    static constexpr int FormWidth = 508;
    static constexpr int FormHeight = 300;
    static constexpr int PanelHeight = 41;

    explicit TReadErrorForm(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
    QPushButton *BitBtn1;
};

// Shows lines to the operator: in TReadErrorForm, modally; on standard error, one message a
// line, when the messages go there (PANO_MESSAGES=stderr).
void showReadErrors(const QStringList &lines);
