#include "app/hints.h"

#include "toolkit/control.h"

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
    for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (auto *control = dynamic_cast<TControl *>(w))
            return control;
    }
    return nullptr;
}
} // namespace

bool HintHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    TControl *control = pageControlAt(widget);
    if (!control)
        return false;
    const QString text = hintDisplayText(control->Hint());
    const QPoint position = static_cast<QHelpEvent *>(event)->globalPos();
    if (!control->effectiveShowHint() || text.isEmpty()) {
        // An empty text takes a tooltip down at once, without fading.
        QToolTip::showText(position, QString());
        event->ignore();
        return true;
    }
    // A hint is plain text, even when it looks like markup.
    const QString shown =
        Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
    QToolTip::showText(position, shown, widget, {}, HintHidePause);
    return true;
}
