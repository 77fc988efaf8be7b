/*
 * Computes and draws a classic panel: panelGeometry turns the control's size and bevel settings
 * into a border width, a list of bevel rings and a face rectangle, and every consumer reads that
 * one result. ClientRect, clientOrigin and alignRect recompute it on each call, so child layout
 * and painting always agree with the current settings. Each setter that changes the border or
 * bevels calls geometryChanged, which relayouts the children and repaints. TPanel adds only its
 * published property list on top of TCustomPanel.
 */
#include "toolkit/panel.h"

#include "toolkit/classicpaint.h"
#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"

#include <QMouseEvent>
#include <QPainter>

const EnumInfo &panelBevelEnum()
{
    static const EnumInfo info{"TPanelBevel", {"bvNone", "bvLowered", "bvRaised", "bvSpace"}};
    return info;
}

namespace {
// The two colours of a bevel ring by style: lowered puts the shadow top-left and the highlight
// bottom-right, raised the reverse. bvSpace and any unknown value draw both edges in the panel
// colour, so the ring takes up its width but cannot be seen against the face.
BevelColors bevelColors(qint32 bevel, TColor color)
{
    switch (bevel) {
    case bvLowered:
        return {clBtnShadow, clBtnHighlight};
    case bvRaised:
        return {clBtnHighlight, clBtnShadow};
    default:
        return {color, color};
    }
}
} // namespace

// Works inward from the outside. Example: 185x41, single border style with Ctl3D gives border 2
// and r = (0,0,181,37); a raised outer bevel of width 1 is recorded at r, which shrinks to
// (1,1,179,35). BorderWidth 0 and no inner bevel leave that as the face.
PanelGeometry panelGeometry(const QSize &size, const PanelSettings &settings, TColor color)
{
    PanelGeometry g;
    // Only border style 1 gets a border of its own; every other value leaves it at 0.
    if (settings.borderStyle == 1)
        g.border = settings.ctl3D ? 2 : 1;
    QRect r(0, 0, size.width() - 2 * g.border, size.height() - 2 * g.border);
    // A stored width below 1 is still drawn as one ring.
    const int bevelWidth = std::max(1, settings.bevelWidth);
    if (settings.bevelOuter != bvNone) {
        g.bevels.append({r, bevelWidth, bevelColors(settings.bevelOuter, color)});
        r.adjust(bevelWidth, bevelWidth, -bevelWidth, -bevelWidth);
    }
    r.adjust(settings.borderWidth, settings.borderWidth, -settings.borderWidth,
             -settings.borderWidth);
    if (settings.bevelInner != bvNone) {
        g.bevels.append({r, bevelWidth, bevelColors(settings.bevelInner, color)});
        r.adjust(bevelWidth, bevelWidth, -bevelWidth, -bevelWidth);
    }
    g.face = r;
    return g;
}

// Centres the line in the face with integer halving. Example: face top 1, height 35 and a 13-pixel
// font give (1 + 1 + 35 - 13) / 2 = 12. A line taller than the face starts above its top.
QRect panelCaptionRect(const QRect &face, int textHeight)
{
    const int top = (face.top() + face.top() + face.height() - textHeight) / 2;
    return QRect(face.left(), top, face.width(), textHeight);
}

// --- TCustomPanel ---------------------------------------------------------------------------

const ClassInfo &TCustomPanel::staticClassInfo()
{
    // The defaults given here match the member initialisers in PanelSettings and m_alignment, so a
    // property left at its default reads back as the panel was built. The class is unpublished:
    // TPanel chooses what to publish.
    static const ClassInfo info =
        ClassBuilder<TCustomPanel, TWinControl>("TCustomPanel")
            .unpublished()
            .enumeration("Alignment", alignmentEnum(), &TCustomPanel::Alignment,
                         &TCustomPanel::SetAlignment, 2)
            .enumeration("BevelInner", panelBevelEnum(), &TCustomPanel::BevelInner,
                         &TCustomPanel::SetBevelInner, bvNone)
            .enumeration("BevelOuter", panelBevelEnum(), &TCustomPanel::BevelOuter,
                         &TCustomPanel::SetBevelOuter, bvRaised)
            .integer("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth, 1)
            .integer("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth, 0)
            .enumeration("BorderStyle", borderStyleEnum(), &TCustomPanel::BorderStyle,
                         &TCustomPanel::SetBorderStyle, 0)
            .boolean("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint, true)
            .boolean("Locked", &TCustomPanel::Locked, &TCustomPanel::SetLocked, false)
            .event("OnResize")
            .build();
    return info;
}

TCustomPanel::TCustomPanel()
{
    SetBounds(0, 0, 185, 41);
}

TCustomPanel::~TCustomPanel() = default;

// ctl3D is filled from the control's current Ctl3D on every call rather than kept in m_settings,
// which is why ctl3DChanged must rerun the geometry.
PanelSettings TCustomPanel::settings() const
{
    PanelSettings s = m_settings;
    s.ctl3D = Ctl3D();
    return s;
}

void TCustomPanel::SetAlignment(qint32 v)
{
    m_alignment = v;
    update();
}

void TCustomPanel::SetBevelInner(qint32 v)
{
    m_settings.bevelInner = v;
    geometryChanged();
}

void TCustomPanel::SetBevelOuter(qint32 v)
{
    m_settings.bevelOuter = v;
    geometryChanged();
}

void TCustomPanel::SetBevelWidth(qint32 v)
{
    // Clamped so panelGeometry never sees a zero or negative ring count from this setter.
    m_settings.bevelWidth = std::max(1, v);
    geometryChanged();
}

void TCustomPanel::SetBorderWidth(qint32 v)
{
    m_settings.borderWidth = std::max(0, v);
    geometryChanged();
}

void TCustomPanel::SetBorderStyle(qint32 v)
{
    m_settings.borderStyle = v;
    geometryChanged();
}

void TCustomPanel::ctl3DChanged()
{
    geometryChanged();
}

void TCustomPanel::geometryChanged()
{
    // Children are repositioned and realigned against the recomputed geometry before the repaint,
    // so a border or bevel change moves them into the new face.
    reapplyChildBounds();
    AlignControls();
    update();
}

QRect TCustomPanel::ClientRect() const
{
    // The client area is the whole control less the panel's own border on each side, clamped at
    // zero for very small panels.
    const int border = panelGeometry(QSize(Width(), Height()), settings(), Color()).border;
    return QRect(0, 0, std::max(0, Width() - 2 * border), std::max(0, Height() - 2 * border));
}

QPoint TCustomPanel::clientOrigin() const
{
    const int border = panelGeometry(QSize(Width(), Height()), settings(), Color()).border;
    return {border, border};
}

QRect TCustomPanel::alignRect() const
{
    // Aligned children fill the face, inside all the bevels and BorderWidth, not the whole client
    // area.
    return panelGeometry(QSize(Width(), Height()), settings(), Color()).face;
}

void TCustomPanel::widgetResized()
{
    TWinControl::widgetResized();
    // The base class handles the resize first, so OnResize handlers see the new layout.
    fireEvent("OnResize");
}

void TCustomPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const PanelGeometry g = panelGeometry(size(), settings(), Color());
    // A width of 2 means the sunken 3D edge, 1 the single line; the border is drawn in widget
    // coordinates before the shift below.
    if (g.border == 2)
        paintClientEdge(painter, rect());
    else if (g.border == 1)
        paintFrame3D(painter, rect(), toQColor(clWindowFrame), toQColor(clWindowFrame), 1);
    // Bevels and face are in client coordinates, so the painter moves by the border width first.
    painter.translate(g.border, g.border);
    for (const PanelBevelRings &bevel : g.bevels)
        paintFrame3D(painter, bevel.rect, toQColor(bevel.colors.topLeft),
                     toQColor(bevel.colors.bottomRight), bevel.width);
    painter.fillRect(g.face, qColor());
    if (Caption().isEmpty())
        return;
    const QFont qfont = toQFont(*Font());
    painter.setFont(qfont);
    const QRect textRect = panelCaptionRect(g.face, QFontMetrics(qfont).height());
    // Alignment 0 is left, 1 right, and any other value, including the default 2, centres.
    const int horizontal = m_alignment == 0   ? Qt::AlignLeft
                           : m_alignment == 1 ? Qt::AlignRight
                                              : Qt::AlignHCenter;
    const int flags = horizontal | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextExpandTabs;
    paintClassicCaption(painter, textRect, flags, Caption(), isEnabled(),
                        toQColor(Font()->Color()));
}

void TCustomPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click counts only when the left button is released over the panel, so a press dragged off
    // and released outside does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}

const ClassInfo &TPanel::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TPanel, TCustomPanel> b("TPanel");
        // The order of names here is the order of the published list.
        publishEach(b,
                    {"Align",       "Alignment",   "BevelInner",  "BevelOuter",  "BevelWidth",
                     "BorderWidth", "BorderStyle", "DragCursor",  "DragMode",    "Enabled",
                     "FullRepaint", "Caption",     "Color",       "Ctl3D",       "Font",
                     "Locked",      "ParentColor", "ParentCtl3D", "ParentFont",  "ParentShowHint",
                     "PopupMenu",   "ShowHint",    "TabOrder",    "TabStop",     "Visible",
                     "OnClick",     "OnDblClick",  "OnDragDrop",  "OnDragOver",  "OnEndDrag",
                     "OnEnter",     "OnExit",      "OnMouseDown", "OnMouseMove", "OnMouseUp",
                     "OnResize",    "OnStartDrag"});
        return b.build();
    }();
    return info;
}
