/*
 * Publishes a tank's settings and turns them into its outline. tankShape sizes the corner
 * diameters or the crater funnel for a style and size. tankPath builds the painter path from that
 * shape. liquidTop gives the y where the liquid starts for a per-mille fill level. Each setter
 * signals a change after storing.
 */
#include "gauges/tanksettings.h"

#include "gauges/drawing.h"
#include "page/classinfo.h"

using namespace Gauges;

const ClassInfo &TTankSettings::staticClassInfo()
{
    using C = TTankSettings;
    static const ClassInfo info =
        ClassBuilder<C, TPersistent>("TTankSettings")
            .enumeration("Style", tankStyleEnum(), &C::Style, &C::SetStyle)
            .integer("CraterWidth", &C::CraterWidth, &C::SetCraterWidth)
            .color("BkColor", &C::BkColor, &C::SetBkColor)
            .color("Color", &C::Color, &C::SetColor)
            .event("OnChange")
            .integer("PenWidth", &C::PenWidth, &C::SetPenWidth)
            .color("PenColor", &C::PenColor, &C::SetPenColor)
            .build();
    return info;
}

void TTankSettings::SetStyle(qint32 style)
{
    m_style = style;
    changed();
}

void TTankSettings::SetCraterWidth(qint16 width)
{
    // A width outside 1 to 50 is dropped, but changed() still fires; SetPenWidth behaves the same
    // way for 0 to 10.
    if (width >= 1 && width <= 50)
        m_craterWidth = width;
    changed();
}

void TTankSettings::SetBkColor(TColor color)
{
    m_bkColor = color;
    changed();
}

void TTankSettings::SetColor(TColor color)
{
    m_color = color;
    changed();
}

void TTankSettings::SetPenWidth(qint16 width)
{
    if (width >= 0 && width <= 10)
        m_penWidth = width;
    changed();
}

void TTankSettings::SetPenColor(TColor color)
{
    m_penColor = color;
    changed();
}

namespace Gauges {

TankShape tankShape(QSize size, int style, int craterWidth)
{
    const int w = size.width();
    const int h = size.height();
    TankShape shape;
    shape.style = style;
    shape.box = QRect(0, 0, w, h);
    switch (style) {
    case tsHorizontal:
        // corner holds diameters, which tankPath halves. w 90 and h 30 give radii of 15 and 15, so
        // both ends are fully rounded.
        shape.corner = QSize(w / 3, h);
        break;
    case tsVertical:
        shape.corner = QSize(w, h / 3);
        break;
    case tsRoundRect: {
        // A third of the shorter side, used on both axes.
        const int s = std::min(w, h) / 3;
        shape.corner = QSize(s, s);
        break;
    }
    case tsCrater: {
        const int cw = craterWidth;
        // The funnel narrows from the full top width to an outlet cw wide, centred, with straight
        // sides for its last cw/2. With w 100 and cw 20, the outlet spans 40..60 and the slope
        // ends at h - 10.
        const int s = (w - cw) / 2;
        shape.funnel = QPolygon({QPoint(0, 0), QPoint(w, 0), QPoint(s + cw, h - cw / 2),
                                 QPoint(s + cw, h), QPoint(s, h), QPoint(s, h - cw / 2)});
        break;
    }
    // Other styles, the ellipse included, leave corner and funnel empty; tankPath uses only the
    // box for them.
    default:
        break;
    }
    return shape;
}

QPainterPath tankPath(const TankShape &shape)
{
    QPainterPath path;
    const QRectF box(shape.box);
    switch (shape.style) {
    case tsHorizontal:
    case tsVertical:
    case tsRoundRect:
        path.addRoundedRect(box, shape.corner.width() / 2.0, shape.corner.height() / 2.0);
        break;
    case tsEllipse:
        path.addEllipse(box);
        break;
    case tsCrater:
        path.addPolygon(QPolygonF(shape.funnel));
        path.closeSubpath();
        break;
    default:
        // A style not handled above is drawn as the plain box.
        path.addRect(box);
        break;
    }
    return path;
}

int liquidTop(int height, int penWidth, int permille)
{
    // The level fills the height between the two pens. With height 100 and pen 2, 500 gives a
    // level of 48 and a top of 50, and 1000 gives a top of 2, just inside the upper pen.
    const int level = round(permille * (height - 2 * penWidth) * 0.001);
    return height - penWidth - level;
}

} // namespace Gauges
