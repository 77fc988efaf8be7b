/*
 * Turns page hints' backslash-n into line breaks and shows them as tooltips through an event
 * filter. The filter stamps each mouse move with the clock tick and drops any waiting hint. A
 * tooltip request over a page control is answered at once with the control's hint, answered with
 * an empty tooltip, or postponed on the single-shot timer until the mouse has rested the short
 * pause. When the timer fires, a fresh tooltip request is sent to the remembered widget.
 */
#include "app/hints.h"

#include "core/clock.h"
#include "toolkit/control.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

QString convertHintText(const QString &hint)
{
    QString text = hint;
    const QLatin1String lineBreak("\\n");
    while (text.contains(lineBreak))
        text.replace(lineBreak, QLatin1String("\r"));
    return text;
}

QString hintDisplayText(const QString &hint)
{
    return convertHintText(hint).replace(u'\r', u'\n');
}

namespace {
// The page control a widget belongs to: the widget itself or the nearest parent that is one
// (controls may be built from several widgets).
TControl *pageControlAt(QWidget *widget)
{
    // The walk stops at a window, so a control that only holds a separate window as its child is
    // never taken for that window's control.
    for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (auto *control = dynamic_cast<TControl *>(w))
            return control;
    }
    return nullptr;
}
} // namespace

HintHandler::HintHandler(QObject *parent)
    : QObject(parent)
{
    m_pending.setSingleShot(true);
    connect(&m_pending, &QTimer::timeout, this, [this] { showPendingHint(); });
}

void HintHandler::showPendingHint()
{
    QWidget *widget = m_pendingWidget;
    // Cleared first, so a second timeout sends nothing; the QPointer is null when the widget was
    // destroyed in the meantime.
    m_pendingWidget = nullptr;
    if (!widget)
        return;
    QHelpEvent request(QEvent::ToolTip, m_pendingPos, m_pendingGlobalPos);
    QCoreApplication::sendEvent(widget, &request);
}

bool HintHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        // A move cancels any waiting hint; returning false lets the move still reach its widget.
        m_lastMove = Clock::instance().tickCount();
        m_pending.stop();
        m_pendingWidget = nullptr;
        return false;
    }
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    TControl *control = pageControlAt(widget);
    if (!control)
        return false;
    const QString text = hintDisplayText(control->Hint());
    const QPoint position = static_cast<QHelpEvent *>(event)->globalPos();
    // Returning true with the event ignored keeps Qt's own tooltip for the control from showing.
    if (!control->effectiveShowHint() || text.isEmpty()) {
        // An empty text takes a tooltip down at once, without fading.
        QToolTip::showText(position, QString());
        event->ignore();
        return true;
    }
    const qint64 rested = Clock::instance().tickCount() - m_lastMove;
    // Postpones only after a first move and while the tick has not gone backwards; e.g. a request
    // 20 ms after the last move waits 30 ms more.
    if (m_lastMove >= 0 && rested >= 0 && rested < HintShortPause) {
        m_pendingWidget = widget;
        m_pendingPos = static_cast<QHelpEvent *>(event)->pos();
        m_pendingGlobalPos = position;
        m_pending.start(int(HintShortPause - rested));
        return true;
    }
    m_pending.stop();
    m_pendingWidget = nullptr;
    // A hint is plain text, even when it looks like markup.
    const QString shown =
        Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
    // Passing the widget ties the tooltip to it, and HintHidePause keeps it up for 30 seconds.
    QToolTip::showText(position, shown, widget, {}, HintHidePause);
    return true;
}
