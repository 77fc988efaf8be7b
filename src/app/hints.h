#pragma once

#include <QObject>
#include <QString>

// Page designers write multi-line hints with backslash-n between the lines. The hint handler
// turns every backslash-n into a carriage return (a hint with two backslashes before the n
// keeps one backslash at the end of its first line).
QString convertHintText(const QString &hint);

// The text a tooltip shows for a hint: the converted hint with its line breaks as Qt shows
// them.
QString hintDisplayText(const QString &hint);

// The viewer's hint handler for the whole application: a tooltip request over a page control
// shows the control's hint when its ShowHint setting (its own or its parent's) is on, and
// nothing otherwise. Widgets that are not page controls keep Qt's own tooltips.
class HintHandler : public QObject
{
public:
    // How long a hint stays up.
    static constexpr int HintHidePause = 30000;

    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
