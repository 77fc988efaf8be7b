#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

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
//
// A hint comes up only once the mouse has rested for the short pause. Qt asks for the next
// tooltip 20 ms after the mouse rests while one was up a moment ago; such a request waits for
// the rest of the pause (a mouse move in between starts it again).
class HintHandler : public QObject
{
public:
    // How long a hint stays up.
    static constexpr int HintHidePause = 30000;
    // How long the mouse rests on a control before its hint shows when a hint was just up.
    static constexpr int HintShortPause = 50;

    explicit HintHandler(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPendingHint();

    // The tick of the last mouse move, or -1 before the first.
    qint64 m_lastMove = -1;
    // A hint waiting for the rest of the short pause.
    QTimer m_pending;
    QPointer<QWidget> m_pendingWidget;
    QPoint m_pendingPos;
    QPoint m_pendingGlobalPos;
};
