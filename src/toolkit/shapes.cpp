/*
 * Computes and paints two kinds of figure control. shapeGeometry turns a control size, a shape
 * type and a pen width into a box, a corner size and an ellipse flag. bevelLines turns a size, a
 * bevel shape and a style into a list of coloured lines. Both functions depend only on their
 * arguments, so TShape and TBevel hold just their properties and, in paintEvent, draw whatever
 * these return for the current size. Every setter ends in update(), and the shape's brush and pen
 * report their own changes the same way, so any change shows on the next paint.
 */
#include "toolkit/shapes.h"

#include "toolkit/publish.h"
#include "toolkit/qtconvert.h"

#include <QPainter>

const EnumInfo &shapeTypeEnum()
{
    // The names follow the order of the TShapeType values in shapes.h, one per value.
    static const EnumInfo info{
        "TShapeType",
        {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"}};
    return info;
}

const EnumInfo &bevelShapeEnum()
{
    static const EnumInfo info{
        "TBevelShape",
        {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"}};
    return info;
}

const EnumInfo &bevelStyleEnum()
{
    static const EnumInfo info{"TBevelStyle", {"bsLowered", "bsRaised"}};
    return info;
}

ShapeGeometry shapeGeometry(const QSize &size, qint32 shape, qint32 penWidth)
{
    // Half the pen lies inside the control. For a 65x65 control with a pen of 3, the box starts at
    // 1,1 and is 63 wide, so the outline, centred on 1 and 63, covers pixels 0 to 64.
    int x = penWidth / 2;
    int y = x;
    int w = size.width() - penWidth + 1;
    int h = size.height() - penWidth + 1;
    // A pen of width 0 gets the same box as a pen of 1: x is 0 for both, and the extra pixel added
    // above is taken back, leaving 65 wide on a 65-pixel control.
    if (penWidth == 0) {
        --w;
        --h;
    }
    // side is taken before squaring, so rounded rectangles also size their corners by the shorter
    // side of the box.
    const int side = std::min(w, h);
    // Square shapes shrink to the shorter side and are centred along the longer one. A 100x60
    // control with pen 1 gives a 60x60 box at x 20.
    if (shape == stSquare || shape == stRoundSquare || shape == stCircle) {
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = side;
        h = side;
    }
    ShapeGeometry geometry;
    geometry.box = QRect(x, y, w, h);
    // The corner is a quarter of the shorter side: 16 for a 65x65 control with pen 1.
    if (shape == stRoundRect || shape == stRoundSquare)
        geometry.corner = side / 4;
    geometry.ellipse = shape == stEllipse || shape == stCircle;
    return geometry;
}

QList<BevelLine> bevelLines(const QSize &size, qint32 shape, qint32 style)
{
    const int w = size.width();
    const int h = size.height();
    // An empty or negative size yields no lines at all.
    if (w <= 0 || h <= 0)
        return {};
    // Lowered puts the shadow on the top and left and the highlight on the right and bottom;
    // raised swaps them.
    TColor first = style == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor second = style == bsLowered ? clBtnHighlight : clBtnShadow;
    QList<BevelLine> lines;
    // The frame of a rectangle whose right and bottom edges lie on right and bottom: the
    // first colour owns the bottom-left corner, the second the top-right one.
    const auto box = [&](int l, int t, int r, int b, TColor c1, TColor c2) {
        // Left and top go in c1, right and bottom in c2. Each pair shares one corner and stops a
        // pixel short of the other pair's corner, so no corner pixel is drawn in both colours.
        lines.append({QLine(l, b, l, t), c1});
        lines.append({QLine(l, t, r - 1, t), c1});
        lines.append({QLine(r, t, r, b), c2});
        lines.append({QLine(r, b, l + 1, b), c2});
    };
    switch (shape) {
    case bsBox:
        // For a 50x50 bevel the box's lines run along pixels 0 and 49.
        box(0, 0, w - 1, h - 1, first, second);
        break;
    case bsFrame:
        // Two boxes a pixel apart, each in one colour: an etched groove or a ridge.
        box(1, 1, w - 1, h - 1, second, second);
        // This first-colour box is appended last, so where the two boxes cross it is drawn over
        // the second-colour one.
        box(0, 0, w - 2, h - 2, first, first);
        break;
    case bsTopLine:
        // Each single-edge shape is a pair of adjacent rows or columns on that edge, the first
        // colour always on the top or left one of the two.
        lines.append({QLine(0, 0, w - 1, 0), first});
        lines.append({QLine(0, 1, w - 1, 1), second});
        break;
    case bsBottomLine:
        lines.append({QLine(0, h - 2, w - 1, h - 2), first});
        lines.append({QLine(0, h - 1, w - 1, h - 1), second});
        break;
    case bsLeftLine:
        lines.append({QLine(0, 0, 0, h - 1), first});
        lines.append({QLine(1, 0, 1, h - 1), second});
        break;
    case bsRightLine:
        lines.append({QLine(w - 2, 0, w - 2, h - 1), first});
        lines.append({QLine(w - 1, 0, w - 1, h - 1), second});
        break;
    // bsSpacer and any value outside the enumeration draw nothing.
    default:
        break;
    }
    return lines;
}

// --- TShape ---------------------------------------------------------------------------------

const ClassInfo &TShape::staticClassInfo()
{
    // Built once, on the first call; Shape's default stRectangle matches the m_shape initialiser
    // in shapes.h.
    static const ClassInfo info = [] {
        ClassBuilder<TShape, TGraphicControl> b("TShape");
        b.publish("Align");
        b.object("Brush", &TShape::Brush);
        publishEach(b, {"DragCursor", "DragMode", "Enabled", "ParentShowHint"});
        b.object("Pen", &TShape::Pen);
        b.enumeration("Shape", shapeTypeEnum(), &TShape::Shape, &TShape::SetShape, stRectangle);
        publishEach(b, {"ShowHint", "Visible", "OnDragDrop", "OnDragOver", "OnEndDrag",
                        "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnStartDrag"});
        return b.build();
    }();
    return info;
}

TShape::TShape()
    : m_brush(std::make_unique<TBrush>())
    , m_pen(std::make_unique<TPen>())
{
    // The handlers capture this, but the brush and pen are owned by the shape and are destroyed
    // with it.
    m_brush->onChange = [this] { update(); };
    m_pen->onChange = [this] { update(); };
    SetBounds(0, 0, 65, 65);
}

TShape::~TShape() = default;

void TShape::SetShape(qint32 shape)
{
    // An unchanged value skips the repaint.
    if (shape == m_shape)
        return;
    m_shape = shape;
    update();
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The geometry is recomputed at every paint from the current size and pen width, so a resize
    // needs no extra bookkeeping.
    const ShapeGeometry g = shapeGeometry(size(), m_shape, m_pen->Width());
    painter.setPen(m_pen->qPen());
    painter.setBrush(m_brush->qBrush());
    // The outline runs through the box's left/top and right - 1/bottom - 1 pixels.
    const QRect path(g.box.x(), g.box.y(), g.box.width() - 1, g.box.height() - 1);
    // corner is the full width of the corner ellipse, so it is halved for the radius Qt takes: a
    // corner of 16 draws with radius 8.
    if (g.ellipse)
        painter.drawEllipse(path);
    else if (g.corner > 0)
        painter.drawRoundedRect(path, g.corner / 2.0, g.corner / 2.0);
    else
        painter.drawRect(path);
}

// --- TBevel ---------------------------------------------------------------------------------

const ClassInfo &TBevel::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TBevel, TGraphicControl> b("TBevel");
        publishEach(b, {"Align", "ParentShowHint"});
        b.enumeration("Shape", bevelShapeEnum(), &TBevel::Shape, &TBevel::SetShape, bsBox);
        b.publish("ShowHint");
        b.enumeration("Style", bevelStyleEnum(), &TBevel::Style, &TBevel::SetStyle, bsLowered);
        b.publish("Visible");
        return b.build();
    }();
    return info;
}

TBevel::TBevel()
{
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(qint32 shape)
{
    // An unchanged value skips the repaint.
    if (shape == m_shape)
        return;
    m_shape = shape;
    update();
}

void TBevel::SetStyle(qint32 style)
{
    // An unchanged value skips the repaint.
    if (style == m_style)
        return;
    m_style = style;
    update();
}

void TBevel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Lines are drawn in list order, so a later line covers an earlier one where they meet.
    for (const BevelLine &l : bevelLines(size(), m_shape, m_style)) {
        painter.setPen(toQColor(l.color));
        painter.drawLine(l.line);
    }
}
