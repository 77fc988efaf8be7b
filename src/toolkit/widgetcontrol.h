#pragma once

#include "toolkit/control.h"

#include <QContextMenuEvent>
#include <QResizeEvent>
#include <QWidget>

// Joins a Qt widget class and a control class into one page control:
//
//   class TPanel : public TWidgetControl<QFrame, TWinControl> { ... };
//
// The widget part comes first so the object is a QWidget for Qt; the control part holds the
// page state and pushes it to the widget. Once the destructor has begun, events reaching the
// widget no longer call into the control part, which is being taken down.
template<class QtWidget, class Control> class TWidgetControl : public QtWidget, public Control
{
public:
    template<class... Args>
    explicit TWidgetControl(Args &&...args)
        : QtWidget(std::forward<Args>(args)...)
    {
        this->attachWidget();
    }

    ~TWidgetControl() override { this->detachWidget(); }

    QWidget *widget() override { return this; }

protected:
    bool event(QEvent *event) override
    {
        // A control whose page stopped loading it on an error gets its palette before it shows.
        if (event->type() == QEvent::Polish && this->widgetAlive())
            this->applyPendingPalette();
        return QtWidget::event(event);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QtWidget::resizeEvent(event);
        if (this->widgetAlive())
            this->widgetResized();
    }

    void contextMenuEvent(QContextMenuEvent *event) override
    {
        if (this->widgetAlive() && this->popupAt(event->globalPos()))
            return;
        if (this->widgetAlive() && this->PopupMenu() == nullptr && !this->isWindowed()) {
            // Without a menu of its own a control passes the request on to its parent.
            event->ignore();
            return;
        }
        QtWidget::contextMenuEvent(event);
    }
};
