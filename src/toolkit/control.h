#pragma once

#include "page/classinfo.h"
#include "page/colors.h"
#include "page/font.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <memory>

class PaletteColors;
class QWidget;
class TWinControl;
class TPopupMenu;

enum TAlign
{
    alNone,
    alTop,
    alBottom,
    alLeft,
    alRight,
    alClient
};
const EnumInfo &alignEnum();

// The base of every control of a page. A control is a Qt widget as well: concrete classes
// derive from TWidgetControl<QtWidget, TControl-class> (widgetcontrol.h), so widget() is the
// object itself. The page-facing properties live here and are pushed to the widget by the
// apply...() hooks once the widget exists.
//
// Most properties are declared unpublished here; each control class publishes the ones the
// classic toolkit publishes for it (ClassBuilder::publish), so a page that stores a property a
// class does not publish is reported like any unknown property.
class TControl : public TComponent
{
    PAGE_CLASS

public:
    TControl();
    ~TControl() override;

    virtual QWidget *widget() = 0;
    const QWidget *widget() const { return const_cast<TControl *>(this)->widget(); }
    // True when the control has a window of its own (it can hold controls and take the focus).
    virtual bool isWindowed() const { return false; }

    qint32 Left() const { return m_bounds.x(); }
    void SetLeft(qint32 v) { SetBounds(v, Top(), Width(), Height()); }
    qint32 Top() const { return m_bounds.y(); }
    void SetTop(qint32 v) { SetBounds(Left(), v, Width(), Height()); }
    qint32 Width() const { return m_bounds.width(); }
    void SetWidth(qint32 v) { SetBounds(Left(), Top(), v, Height()); }
    qint32 Height() const { return m_bounds.height(); }
    void SetHeight(qint32 v) { SetBounds(Left(), Top(), Width(), v); }
    virtual void SetBounds(qint32 left, qint32 top, qint32 width, qint32 height);
    QRect BoundsRect() const { return m_bounds; }
    // The area children are placed in, in the control's own coordinates.
    virtual QRect ClientRect() const { return QRect(0, 0, Width(), Height()); }
    qint32 ClientWidth() const { return ClientRect().width(); }
    qint32 ClientHeight() const { return ClientRect().height(); }

    qint32 Align() const { return m_align; }
    void SetAlign(qint32 align);

    // Caption and Text are one text, as in the classic toolkit.
    QString Caption() const { return m_text; }
    void SetCaption(const QString &text);
    QString Text() const { return m_text; }
    void SetText(const QString &text) { SetCaption(text); }

    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool v);
    TFont *Font() const { return m_font.get(); }
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool v);
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v);
    QString Hint() const { return m_hint; }
    void SetHint(const QString &hint);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool v);
    bool ParentShowHint() const { return m_parentShowHint; }
    void SetParentShowHint(bool v);
    qint32 Cursor() const { return m_cursor; }
    void SetCursor(qint32 cursor);
    qint32 DragCursor() const { return m_dragCursor; }
    void SetDragCursor(qint32 v) { m_dragCursor = v; }
    qint32 DragMode() const { return m_dragMode; }
    void SetDragMode(qint32 v) { m_dragMode = v; }
    TPopupMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(TPopupMenu *menu) { m_popupMenu = menu; }

    TWinControl *Parent() const { return m_parent; }
    virtual void SetParent(TWinControl *parent);

    // Whether the hint is shown, following the parent while ParentShowHint is set.
    bool effectiveShowHint() const;
    // The colour to paint with (the page colour as a Qt colour).
    QColor qColor() const;

    // Shows the control's popup menu at globalPos; false when it has none.
    bool popupAt(const QPoint &globalPos);

    // The operator clicked the control (or its accelerator): runs the page's OnClick.
    virtual void Click();

    bool hasParent() const override { return true; }
    TComponent *parentComponent() const override;
    void setParentComponent(TComponent *parent) override;
    void Notification(TComponent *component, Operation operation) override;

    // Told by the parent when its font, colour or hint setting changed.
    virtual void parentFontChanged();
    virtual void parentColorChanged();
    virtual void parentShowHintChanged() {}

    // Gives the widget the palette its colours make if the page being read held it back.
    void Loaded() override;

protected:
    // Called by TWidgetControl once the widget exists and when it goes away. While the widget
    // does not exist nothing is pushed to it.
    void attachWidget();
    void detachWidget();
    bool widgetAlive() const { return m_widgetAlive; }

    // Push one aspect of the page state to the widget; override to show it differently.
    virtual void applyBounds();
    virtual void applyVisible();
    virtual void applyEnabled();
    virtual void applyColor();
    virtual void applyFont();
    virtual void applyCaption() {}
    virtual void applyCursor();
    void applyAll();
    // The colours the control shows on its widget's palette over the classic one; each class
    // adds what it shows differently to what its base gives.
    virtual void paletteColors(PaletteColors &colors) const;
    // Gives the widget the palette of paletteColors(), or once the page being read has been
    // read: while it is read, its colours and fonts change several times.
    void updatePalette();
    // Gives the widget the palette held back while the page was read, if any.
    void applyPendingPalette();

    // The widget was resized (by its parent's layout or the window system).
    virtual void widgetResized() {}
    // The colour or font changed: controls that hold others pass it on.
    virtual void colorChanged() {}
    virtual void fontChangedForChildren() {}

    template<class Q, class C> friend class TWidgetControl;
    friend class TWinControl;

    void setControlSize(qint32 width, qint32 height); // without moving

private:
    void fontChanged();

    QRect m_bounds;
    qint32 m_align = alNone;
    QString m_text;
    TColor m_color = clWindow;
    bool m_parentColor = true;
    std::unique_ptr<TFont> m_font;
    bool m_parentFont = true;
    bool m_visible = true;
    bool m_enabled = true;
    QString m_hint;
    bool m_showHint = false;
    bool m_parentShowHint = true;
    qint32 m_cursor = 0;
    qint32 m_dragCursor = -12;
    qint32 m_dragMode = 0;
    TPopupMenu *m_popupMenu = nullptr;
    TWinControl *m_parent = nullptr;
    bool m_widgetAlive = false;
    bool m_updatingFromParent = false;
    bool m_palettePending = false;
};

// A control without a window of its own: drawn on its parent (labels, shapes, images).
class TGraphicControl : public TControl
{
    PAGE_CLASS
};

// A control with a window: it can hold other controls, take the focus and is part of the tab
// order.
class TWinControl : public TControl
{
    PAGE_CLASS

public:
    TWinControl();
    ~TWinControl() override;

    bool isWindowed() const override { return true; }

    const QList<TControl *> &Controls() const { return m_controls; }
    void insertControl(TControl *control);
    void removeControl(TControl *control);
    // The widget children are placed in (the viewport of a scroll box, a tab's page).
    virtual QWidget *containerWidget() { return widget(); }
    // Where the client area begins inside containerWidget(): controls that draw a border of
    // their own (a panel with a single border) keep their children inside it.
    virtual QPoint clientOrigin() const { return {}; }
    // The part of the client area that aligned children share (inside bevels, below a group
    // box caption, a tab control's page area).
    virtual QRect alignRect() const { return ClientRect(); }

    qint32 TabOrder() const;
    void SetTabOrder(qint32 order);
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool v);
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool v);
    bool ParentCtl3D() const { return m_parentCtl3D; }
    void SetParentCtl3D(bool v);
    qint32 HelpContext() const { return m_helpContext; }
    void SetHelpContext(qint32 v) { m_helpContext = v; }

    // Places the aligned children in the client area: top, bottom, left, right, client.
    void AlignControls();
    // Chains the windowed children (and theirs) in TabOrder order.
    void applyTabOrder();

    void getChildren(const std::function<void(TComponent *)> &proc,
                     TComponent *root) const override;
    void setChildOrder(TComponent *child, int order) override;
    void parentShowHintChanged() override;
    // Restacks the children read with the page, once.
    void Loaded() override;

protected:
    void applyColor() override;
    void paletteColors(PaletteColors &colors) const override;
    void colorChanged() override;
    void fontChangedForChildren() override;
    void widgetResized() override { AlignControls(); }
    virtual void ctl3DChanged() {}
    // Restacks the children: controls without a window below those with one. While the page
    // is read, once it has been read.
    void restackChildren();
    // Stacks a control that came to a restacked parent in its place, leaving the others.
    void restackInserted(TControl *control);
    void applyReadTabOrders();
    // Places every child widget again, after clientOrigin() changed.
    void reapplyChildBounds();

private:
    QList<TControl *> m_controls;
    QList<TWinControl *> m_tabList;
    // The tab order a page gave this control, put in place once the page has been read.
    qint32 m_readTabOrder = -1;
    bool m_tabStop = false;
    bool m_ctl3D = true;
    bool m_parentCtl3D = true;
    qint32 m_helpContext = 0;
    bool m_aligning = false;
    bool m_restackPending = false;
};

// The enumerations the controls of a page share.
const EnumInfo &dragModeEnum();    // dmManual, dmAutomatic
const EnumInfo &alignmentEnum();   // taLeftJustify, taRightJustify, taCenter
const EnumInfo &borderStyleEnum(); // bsNone, bsSingle
