/*
 * Implements a poly-line control whose points are held by a LinePoints in the control's own
 * coordinates, offset by a margin. PointX and PointY move the selected point to and from the
 * parent's coordinates. The custom "Points" property streams the whole list. After loading, or
 * whenever LinePoints marks its bounds stale, normalize() refits the control's bounds to the
 * points before the line is painted.
 */
#include "gauges/pkline.h"

#include "core/exception.h"
#include "page/classinfo.h"

#include <QPainter>
#include <QTimer>

const ClassInfo &TLine::staticClassInfo()
{
    using C = TLine;
    static const ClassInfo info = [] {
        ClassBuilder<C, TGraphicControl> b("TLine");
        b.integer("PointCount", &C::PointCount, &C::SetPointCount);
        b.object("Pen", &C::Pen);
        b.integer("PointX", &C::PointX, &C::SetPointX);
        b.integer("PointY", &C::PointY, &C::SetPointY);
        b.publish("ShowHint");
        return b.build();
    }();
    return info;
}

// m_pen is declared before m_points, so it already exists when its width feeds the LinePoints
// constructor.
TLine::TLine()
    : m_pen(std::make_unique<TPen>())
    , m_points(5 + m_pen->Width())
{
    m_pen->onChange = [this] { update(); };
    SetPointCount(2);
}

TLine::~TLine() = default;

void TLine::SetPointCount(qint32 n)
{
    if (n < 2)
        return;
    const QSize size = LinePoints::sizeFor(n);
    SetBounds(Left(), Top(), size.width(), size.height());
    m_points.setCount(n);
    update();
}

qint32 TLine::PointX() const
{
    // Example: with Left 100, margin 6 and a stored x of 16, the result is 110 in the parent;
    // SetPointX applies the inverse.
    return m_points.point(m_points.selected()).x() + Left() - m_points.margin();
}

void TLine::SetPointX(qint32 x)
{
    const int i = m_points.selected();
    m_points.setPoint(i, QPoint(x - Left() + m_points.margin(), m_points.point(i).y()));
    update();
}

qint32 TLine::PointY() const
{
    return m_points.point(m_points.selected()).y() + Top() - m_points.margin();
}

void TLine::SetPointY(qint32 y)
{
    const int i = m_points.selected();
    m_points.setPoint(i, QPoint(m_points.point(i).x(), y - Top() + m_points.margin()));
    update();
}

void TLine::defineProperties(Filer &filer)
{
    TGraphicControl::defineProperties(filer);
    filer.defineProperty(
        "Points", [this](const StreamValue &v) { readPoints(v); }, [this] { return writePoints(); },
        true);
}

void TLine::readPoints(const StreamValue &value)
{
    // The stored list must hold exactly the points PointCount announced.
    if (value.tag != ValueTag::List || value.list.size() != 2 * m_points.count())
        throw Exception(QStringLiteral("Invalid property value"));
    QList<QPoint> read;
    // Each stored pair is y then x, the order writePoints produces.
    for (qsizetype i = 0; i < value.list.size(); i += 2)
        read.append(
            QPoint(StreamValues::toInt(value.list[i + 1]), StreamValues::toInt(value.list[i])));
    for (int i = 0; i < read.size(); ++i)
        m_points.setPoint(i, read[i]);
    update();
}

StreamValue TLine::writePoints() const
{
    StreamValue list;
    list.tag = ValueTag::List;
    for (const QPoint &p : m_points.points()) {
        list.list.append(StreamValue::fromInt(p.y()));
        list.list.append(StreamValue::fromInt(p.x()));
    }
    return list;
}

void TLine::Loaded()
{
    TGraphicControl::Loaded();
    normalize();
}

void TLine::normalize()
{
    // Runs only when LinePoints reports its bounds as stale; the new rectangle comes from
    // LinePoints and replaces the control's bounds.
    if (!m_points.boundsDirty())
        return;
    const QRect bounds = m_points.normalize(BoundsRect());
    SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    update();
}

void TLine::paintEvent(QPaintEvent *)
{
    if (m_points.boundsDirty()) {
        // The bounds follow the points before the line is drawn; not from inside a paint.
        QTimer::singleShot(0, widget(), [this] { normalize(); });
        // This paint draws nothing; the update() in normalize requests the paint that draws the
        // line.
        return;
    }
    QPainter painter(this);
    painter.setPen(m_pen->qPen());
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygon(m_points.points()));
}
