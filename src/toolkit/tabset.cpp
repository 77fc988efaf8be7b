/*
 * Draws and handles a row of tabs hanging under a top border line. tabSetTabRects lays out one
 * rectangle per line of Tabs from the font's text widths, and tabRects feeds it. Both paintEvent
 * and mousePressEvent use that same layout, so what is drawn and what a click hits come from one
 * calculation. Setters store their value and call update() to repaint, and any change to the Tabs
 * strings repaints too through their onChange callback.
 */
#include "toolkit/tabset.h"

#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"

#include <QMouseEvent>
#include <QPainter>

QList<QRect> tabSetTabRects(int startMargin, const QList<int> &textWidths, int tabHeight)
{
    QList<QRect> rects;
    int x = startMargin;
    for (int w : textWidths) {
        const int width = w + 2 * tabSetEdge;
        rects.append(QRect(x, 0, width, tabHeight));
        // Steps right by the width less one edge, so neighbours overlap by tabSetEdge. For
        // example, with startMargin 5, an edge of 9 and text widths 30 and 40, the tabs are 48 and
        // 58 wide and start at x = 5 and x = 5 + 48 - 9 = 44.
        x += width - tabSetEdge;
    }
    return rects;
}

const EnumInfo &tabStyleEnum()
{
    static const EnumInfo info{"TTabStyle", {"tsStandard", "tsOwnerDraw"}};
    return info;
}

const ClassInfo &TTabSet::staticClassInfo()
{
    // Built once, on first use. The defaults given here (5, 20, -1 and the colours) match the
    // member initialisers in tabset.h, and each name passed to publish or publishEach makes an
    // inherited property visible.
    static const ClassInfo info = [] {
        ClassBuilder<TTabSet, TWinControl> b("TTabSet");
        b.publish("Align");
        b.boolean("AutoScroll", &TTabSet::AutoScroll, &TTabSet::SetAutoScroll, true);
        b.color("BackgroundColor", &TTabSet::BackgroundColor, &TTabSet::SetBackgroundColor,
                clBtnFace);
        b.boolean("DitherBackground", &TTabSet::DitherBackground, &TTabSet::SetDitherBackground,
                  true);
        publishEach(b, {"DragCursor", "DragMode", "Enabled"});
        b.integer("EndMargin", &TTabSet::EndMargin, &TTabSet::SetEndMargin, 5);
        publishEach(b, {"Font", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint"});
        b.color("SelectedColor", &TTabSet::SelectedColor, &TTabSet::SetSelectedColor, clBtnFace);
        b.integer("StartMargin", &TTabSet::StartMargin, &TTabSet::SetStartMargin, 5);
        b.enumeration("Style", tabStyleEnum(), &TTabSet::Style, &TTabSet::SetStyle, tsStandard);
        b.integer("TabHeight", &TTabSet::TabHeight, &TTabSet::SetTabHeight, 20);
        b.publish("TabOrder");
        b.object("Tabs", &TTabSet::Tabs);
        b.integer("TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex, -1);
        b.publish("TabStop");
        b.color("UnselectedColor", &TTabSet::UnselectedColor, &TTabSet::SetUnselectedColor,
                clWindow);
        b.publish("Visible");
        b.event("OnChange");
        publishEach(b, {"OnClick", "OnDragDrop", "OnDragOver"});
        b.event("OnDrawTab");
        publishEach(b, {"OnEndDrag", "OnEnter", "OnExit"});
        b.event("OnMeasureTab");
        publishEach(b, {"OnMouseDown", "OnMouseMove", "OnMouseUp", "OnStartDrag"});
        return b.build();
    }();
    return info;
}

TTabSet::TTabSet()
    : m_tabs(std::make_unique<TStrings>())
{
    // Default size is 185 by 21, and each change to Tabs schedules a repaint.
    SetBounds(0, 0, 185, 21);
    m_tabs->onChange = [this] { update(); };
}

TTabSet::~TTabSet()
{
    // Drops the callback before m_tabs, a member, is destroyed after this body, so a change
    // reported from then on no longer calls update() on this control.
    m_tabs->onChange = nullptr;
}

void TTabSet::SetBackgroundColor(TColor v)
{
    m_backgroundColor = v;
    update();
}

void TTabSet::SetDitherBackground(bool v)
{
    m_ditherBackground = v;
    update();
}

void TTabSet::SetSelectedColor(TColor v)
{
    m_selectedColor = v;
    update();
}

void TTabSet::SetStartMargin(qint32 v)
{
    m_startMargin = v;
    update();
}

void TTabSet::SetTabHeight(qint32 v)
{
    m_tabHeight = v;
    update();
}

void TTabSet::SetTabIndex(qint32 index)
{
    // The tabs may follow the index while the page is read.
    if (!isReading() && index >= m_tabs->Count())
        return;
    // Outside reading, an index past the last tab is ignored, but any negative value is accepted;
    // with -1, paintEvent draws every tab as unselected.
    m_tabIndex = index;
    update();
}

void TTabSet::SetUnselectedColor(TColor v)
{
    m_unselectedColor = v;
    update();
}

QList<QRect> TTabSet::tabRects() const
{
    const QFontMetrics metrics(toQFont(*Font()));
    QList<int> widths;
    for (const QString &tab : m_tabs->lines())
        widths.append(metrics.horizontalAdvance(tab));
    // Each tab is kept at least one pixel shorter than the control. With the default height of 20
    // in a 21-pixel-high tab set, the bottom edges stay inside it.
    return tabSetTabRects(m_startMargin, widths, std::min(m_tabHeight, Height() - 1));
}

void TTabSet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(m_backgroundColor));
    // Lays a Dense4Pattern of clBtnHighlight over the solid background colour.
    if (m_ditherBackground)
        painter.fillRect(rect(), QBrush(toQColor(clBtnHighlight), Qt::Dense4Pattern));
    const QList<QRect> rects = tabRects();
    painter.setFont(toQFont(*Font()));
    const auto drawTab = [&](qsizetype i) {
        const QRect &r = rects[i];
        const bool selected = i == m_tabIndex;
        // A trapezoid hanging from the top edge; the selected tab joins the page above it.
        const QPolygon shape({QPoint(r.left(), r.top()), QPoint(r.right(), r.top()),
                              QPoint(r.right() - tabSetEdge / 2, r.bottom()),
                              QPoint(r.left() + tabSetEdge / 2, r.bottom())});
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(selected ? m_selectedColor : m_unselectedColor));
        painter.drawPolygon(shape);
        painter.setPen(toQColor(clBlack));
        painter.drawLine(shape[1], shape[2]);
        painter.drawLine(shape[2], shape[3]);
        painter.drawLine(shape[3], shape[0]);
        // The top edge is left out only for the selected tab, which is how it joins the line drawn
        // across the top.
        if (!selected)
            painter.drawLine(shape[0], shape[1]);
        painter.setPen(toQColor(Font()->Color()));
        painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_tabs->lines().value(i));
    };
    painter.setPen(toQColor(clBlack));
    painter.drawLine(0, 0, width() - 1, 0);
    // Unselected tabs are drawn from last to first, so each left tab covers its overlap with its
    // right neighbour. The selected tab is drawn afterwards, over both of its neighbours.
    for (qsizetype i = rects.size() - 1; i >= 0; --i) {
        if (i != m_tabIndex)
            drawTab(i);
    }
    // The range test is needed because, while the page is read, TabIndex can be set past the tab
    // count.
    if (m_tabIndex >= 0 && m_tabIndex < rects.size())
        drawTab(m_tabIndex);
}

void TTabSet::mousePressEvent(QMouseEvent *event)
{
    const QList<QRect> rects = tabRects();
    // The first rectangle that contains the point wins, so in an overlap the tab with the lower
    // index is hit.
    for (qsizetype i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(event->position().toPoint())) {
            SetTabIndex(static_cast<qint32>(i));
            // OnChange fires on every hit, even when the tab was already selected, and before
            // Click; a press outside every tab does nothing.
            fireEvent("OnChange");
            Click();
            return;
        }
    }
}
