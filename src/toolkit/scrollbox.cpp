/*
 * Maps a scroll box onto a Qt scroll area whose content widget, m_page, holds the children.
 * updatePage is the single point that decides which scroll bars may show and how large the content
 * is; setters, Loaded and resizing all end in it. pageSize derives the content size from the
 * client area, the unaligned children and the two scroll bar ranges.
 */
#include "toolkit/scrollbox.h"

#include "toolkit/classicpaint.h"
#include "toolkit/publish.h"

const ClassInfo &TScrollBox::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TScrollBox, TWinControl> b("TScrollBox");
        b.publish("Align");
        b.boolean("AutoScroll", &TScrollBox::AutoScroll, &TScrollBox::SetAutoScroll, true);
        b.enumeration("BorderStyle", borderStyleEnum(), &TScrollBox::BorderStyle,
                      &TScrollBox::SetBorderStyle, 1);
        publishEach(b, {"Color", "Ctl3D", "DragCursor", "DragMode", "Enabled", "Font"});
        b.object("HorzScrollBar", &TScrollBox::HorzScrollBar);
        publishEach(b, {"ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu",
                        "ShowHint", "TabOrder", "TabStop"});
        b.object("VertScrollBar", &TScrollBox::VertScrollBar);
        publishEach(b, {"Visible", "OnClick", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDrag",
                        "OnEnter", "OnExit", "OnMouseDown", "OnMouseMove", "OnMouseUp"});
        b.event("OnResize");
        b.publish("OnStartDrag");
        return b.build();
    }();
    return info;
}

TScrollBox::TScrollBox()
    : m_horzScrollBar(std::make_unique<TControlScrollBar>())
    , m_vertScrollBar(std::make_unique<TControlScrollBar>())
    , m_page(new QWidget)
{
    m_page->setAutoFillBackground(false);
    setWidget(m_page);
    // The content widget keeps the size updatePage gives it instead of following the viewport,
    // which is what makes the area scroll.
    setWidgetResizable(false);
    setClassicFrame(this, true, Ctl3D());
    SetBounds(0, 0, 185, 41);
}

TScrollBox::~TScrollBox() = default;

void TScrollBox::SetAutoScroll(bool v)
{
    m_autoScroll = v;
    updatePage();
}

void TScrollBox::SetBorderStyle(qint32 v)
{
    m_borderStyle = v;
    // Any non-zero border style gets the classic frame; the frame width changes ClientRect, so the
    // children are realigned.
    setClassicFrame(this, v != 0, Ctl3D());
    AlignControls();
}

void TScrollBox::ctl3DChanged()
{
    // Reapplying the current style redraws the frame in the new 3D setting.
    SetBorderStyle(m_borderStyle);
}

QRect TScrollBox::ClientRect() const
{
    const int frame = frameWidth();
    return QRect(0, 0, std::max(0, Width() - 2 * frame), std::max(0, Height() - 2 * frame));
}

QSize TScrollBox::pageSize() const
{
    // Starts from the client area, so the content is never smaller than the visible part. With
    // AutoScroll it grows to reach each visible unaligned child: a child at left 150 and width 60
    // in a client area 181 wide widens it to 210. Aligned children are skipped. The scroll bar
    // ranges set a further minimum.
    QSize size = ClientRect().size();
    if (m_autoScroll) {
        for (const TControl *c : Controls()) {
            if (c->Visible() && c->Align() == alNone)
                size = size.expandedTo(QSize(c->Left() + c->Width(), c->Top() + c->Height()));
        }
    }
    return size.expandedTo(QSize(m_horzScrollBar->Range(), m_vertScrollBar->Range()));
}

void TScrollBox::updatePage()
{
    // A bar may appear when AutoScroll is on or either range is non-zero, and only if that bar is
    // itself Visible.
    const bool scrolls =
        m_autoScroll || m_horzScrollBar->Range() > 0 || m_vertScrollBar->Range() > 0;
    setHorizontalScrollBarPolicy(scrolls && m_horzScrollBar->Visible() ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(scrolls && m_vertScrollBar->Visible() ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
    m_page->resize(pageSize());
}

void TScrollBox::Loaded()
{
    TWinControl::Loaded();
    // Children are in place only once loading finishes, so the content size is computed again
    // then.
    updatePage();
}

void TScrollBox::widgetResized()
{
    TWinControl::widgetResized();
    updatePage();
    fireEvent("OnResize");
}
