/*
 * Lays out, paints and registers a status bar made of panel items held in a collection.
 * statusPanelRects computes the panel rectangles from the bar size and the panel widths alone.
 * paintEvent gathers every panel's Width, takes those rectangles, then draws each panel's bevel
 * and text and, last, the size grip. The bar repaints whenever its collection calls onUpdate, a
 * handler the constructor installs and the destructor removes. In simple mode the panels are
 * ignored, and one lowered, left-aligned panel spanning the width shows SimpleText.
 */
#include "toolkit/statusbar.h"

#include "toolkit/classicpaint.h"
#include "toolkit/form.h"
#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"

#include <QMouseEvent>
#include <QPainter>

const EnumInfo &statusPanelBevelEnum()
{
    static const EnumInfo info{"TStatusPanelBevel", {"pbNone", "pbLowered", "pbRaised"}};
    return info;
}

const EnumInfo &statusPanelStyleEnum()
{
    static const EnumInfo info{"TStatusPanelStyle", {"psText", "psOwnerDraw"}};
    return info;
}

QList<QRect> statusPanelRects(const QSize &size, const QList<int> &widths, bool simple)
{
    // Panels start two pixels below the top. A bar shorter than that gets a height of 0 rather
    // than a negative one.
    const int top = 2;
    const int height = std::max(0, size.height() - top);
    if (simple)
        return {QRect(0, top, size.width(), height)};
    QList<QRect> rects;
    int left = 0;
    // Each panel ends where its Width says, except the last, which stretches to the right edge
    // whatever its Width. A 150x19 bar with widths 50, 50 and 50 gets panels at x 0, 50 and 100,
    // each 48 wide and 17 high. No widths at all give an empty list.
    for (qsizetype i = 0; i < widths.size(); ++i) {
        const int right = i + 1 == widths.size() ? size.width() : left + widths[i];
        // The 2 pixels taken off each panel form the gap. When earlier widths already pass the
        // right edge, the last panel starts right of the edge and is clamped to 0 wide: widths 200
        // and 10 on a 150 bar leave it empty.
        rects.append(QRect(left, top, std::max(0, right - left - 2), height));
        left = right;
    }
    return rects;
}

// --- TStatusPanel ---------------------------------------------------------------------------

const ClassInfo &TStatusPanel::staticClassInfo()
{
    // The defaults here match the field initialisers in statusbar.h.
    static const ClassInfo info =
        ClassBuilder<TStatusPanel, TCollectionItem>("TStatusPanel")
            .enumeration("Alignment", alignmentEnum(), &TStatusPanel::Alignment,
                         &TStatusPanel::SetAlignment, 0)
            .enumeration("Bevel", statusPanelBevelEnum(), &TStatusPanel::Bevel,
                         &TStatusPanel::SetBevel, pbLowered)
            .enumeration("Style", statusPanelStyleEnum(), &TStatusPanel::Style,
                         &TStatusPanel::SetStyle, psText)
            .string("Text", &TStatusPanel::Text, &TStatusPanel::SetText)
            .integer("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth, 50)
            .build();
    return info;
}

void TStatusPanel::SetAlignment(qint32 v)
{
    // Every setter calls changed(), even when the value is the same.
    m_alignment = v;
    changed();
}

void TStatusPanel::SetBevel(qint32 v)
{
    m_bevel = v;
    changed();
}

void TStatusPanel::SetStyle(qint32 v)
{
    m_style = v;
    changed();
}

void TStatusPanel::SetText(const QString &text)
{
    m_text = text;
    changed();
}

void TStatusPanel::SetWidth(qint32 v)
{
    // A negative width is stored as 0.
    m_width = std::max(0, v);
    changed();
}

// --- TStatusBar -----------------------------------------------------------------------------

const ClassInfo &TStatusBar::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TStatusBar, TWinControl> b("TStatusBar");
        // Align defaults to alBottom, as the constructor sets it.
        b.publish("Align", alBottom);
        b.boolean("AutoHint", &TStatusBar::AutoHint, &TStatusBar::SetAutoHint, false);
        publishEach(b, {"DragCursor", "DragMode", "Enabled", "Font"});
        b.collection("Panels", &TStatusBar::Panels);
        publishEach(b, {"ParentFont", "ParentShowHint", "PopupMenu", "ShowHint"});
        // The designer writes SimplePanel whatever its value.
        b.boolean("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel);
        b.string("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
        b.boolean("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip, true);
        publishEach(b, {"Visible", "OnClick", "OnDblClick", "OnDragDrop", "OnDragOver"});
        b.event("OnDrawPanel");
        publishEach(b, {"OnEndDrag"});
        b.event("OnHint");
        publishEach(b, {"OnMouseDown", "OnMouseMove", "OnMouseUp"});
        b.event("OnResize");
        b.publish("OnStartDrag");
        return b.build();
    }();
    return info;
}

// The factory creates only TStatusPanel items, which the static_cast in panel() depends on.
TStatusBar::TStatusBar()
    : m_panels(std::make_unique<TCollection>([] { return new TStatusPanel; }))
{
    SetBounds(0, 0, 150, 19);
    SetAlign(alBottom);
    // Any update of an item repaints the whole bar.
    m_panels->onUpdate = [this](TCollectionItem *) { update(); };
}

TStatusBar::~TStatusBar()
{
    // Cleared first, so the collection, which is destroyed after this body, cannot call back into
    // a bar that is being torn down.
    m_panels->onUpdate = nullptr;
}

TStatusPanel *TStatusBar::panel(int index) const
{
    // Downcast without a check; every item comes from the factory given in the constructor.
    return static_cast<TStatusPanel *>(m_panels->Items(index));
}

void TStatusBar::SetSimplePanel(bool v)
{
    // This setter and the two that follow repaint unconditionally.
    m_simplePanel = v;
    update();
}

void TStatusBar::SetSimpleText(const QString &text)
{
    m_simpleText = text;
    update();
}

void TStatusBar::SetSizeGrip(bool v)
{
    m_sizeGrip = v;
    update();
}

bool TStatusBar::showsGrip() const
{
    // Only a status bar along the bottom of a sizeable window offers the grip.
    const auto *form = dynamic_cast<const TCustomForm *>(Parent());
    // All three must hold: SizeGrip on, a parent that is a form, and that form sizeable. A bar
    // placed on any other parent, or on a form with another border style, shows no grip.
    return m_sizeGrip && form && form->BorderStyle() == bsSizeable;
}

void TStatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background is filled in the control's own colour before the panels are drawn over it.
    painter.fillRect(rect(), qColor());
    QList<int> widths;
    for (int i = 0; i < m_panels->Count(); ++i)
        widths.append(panel(i)->Width());
    const QList<QRect> rects = statusPanelRects(size(), widths, m_simplePanel);
    const QFont qfont = toQFont(*Font());
    for (qsizetype i = 0; i < rects.size(); ++i) {
        // rects has one entry per panel when the bar is not simple, so index i names the same
        // panel in both lists.
        const qint32 bevel = m_simplePanel ? pbLowered : panel(int(i))->Bevel();
        QRect inner = rects[i];
        // The rings shrink the rectangle to the area inside the bevel; pbNone keeps the whole
        // rectangle for the text.
        if (bevel == pbLowered)
            inner = paintRings(painter, inner, {Edges::sunkenOuter});
        else if (bevel == pbRaised)
            inner = paintRings(painter, inner, {Edges::raisedInner});
        const qint32 alignment = m_simplePanel ? 0 : panel(int(i))->Alignment();
        // Alignment 1 is right, 2 is centred, and any other value is left.
        const int horizontal = alignment == 1   ? Qt::AlignRight
                               : alignment == 2 ? Qt::AlignHCenter
                                                : Qt::AlignLeft;
        painter.setFont(qfont);
        painter.setPen(toQColor(Font()->Color()));
        // The text is inset 2 pixels from each side, vertically centred and kept to one line.
        painter.drawText(inner.adjusted(2, 0, -2, 0),
                         horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                         m_simplePanel ? m_simpleText : panel(int(i))->Text());
    }
    if (showsGrip()) {
        // Three pairs of diagonal ridges in the bottom-right corner.
        const int r = width() - 1;
        const int b = height() - 1;
        // On a 150x19 bar, offset 3 draws the highlight from 146,18 to 149,15, then shadow lines
        // one and two pixels nearer the corner. The grip is drawn after the panels, so it lies
        // over the last one.
        for (int offset : {3, 7, 11}) {
            painter.setPen(toQColor(clBtnHighlight));
            painter.drawLine(r - offset, b, r, b - offset);
            painter.setPen(toQColor(clBtnShadow));
            painter.drawLine(r - offset + 1, b, r, b - offset + 1);
            painter.drawLine(r - offset + 2, b, r, b - offset + 2);
        }
    }
}

void TStatusBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release inside the bar clicks; releasing after dragging off the bar does
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}
