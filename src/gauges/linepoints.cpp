/*
 * Holds a poly-line's points. setCount grows or trims the list, and normalize moves the points
 * inside the margin and returns the refitted bounds.
 */
#include "gauges/linepoints.h"

#include <algorithm>

LinePoints::LinePoints(int margin)
    : m_margin(margin)
{
    setCount(2);
}

bool LinePoints::setCount(int n)
{
    if (n < 2)
        return false;
    // Trimming stops at two points, whatever n asks for.
    while (m_points.size() > n && m_points.size() >= 3) {
        m_points.removeLast();
        m_boundsDirty = true;
    }
    // For example, going from 2 to 4 points appends (40,40) and (60,60).
    for (int k = int(m_points.size()) + 1; k <= n; ++k)
        m_points.append(QPoint(20 * (k - 1), 20 * (k - 1)));
    // After the points are there: a new line (no points yet) selects its first one.
    m_selected = std::min(m_selected, int(m_points.size()) - 1);
    return true;
}

QRect LinePoints::normalize(const QRect &bounds)
{
    m_boundsDirty = false;
    if (m_points.isEmpty())
        return bounds;
    int minX = m_points.first().x();
    int maxX = minX;
    int minY = m_points.first().y();
    int maxY = minY;
    for (const QPoint &p : std::as_const(m_points)) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // For example, points spanning (10,30) to (50,70) with margin 6 shift by (-4,-24), and the
    // bounds become x+4, y+24, 52 by 52.
    const QPoint shift(m_margin - minX, m_margin - minY);
    for (QPoint &p : m_points)
        p += shift;
    return QRect(bounds.x() + minX - m_margin, bounds.y() + minY - m_margin,
                 maxX - minX + 2 * m_margin, maxY - minY + 2 * m_margin);
}
