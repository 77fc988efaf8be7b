#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// The points of a poly-line drawing, in the control's own coordinates, and how the control's
// bounds follow them. A line always has at least two points.
class LinePoints
{
public:
    // Distance between the points' box and the control's edge: 5 + the pen width.
    explicit LinePoints(int margin = 6);

    const QList<QPoint> &points() const { return m_points; }
    int count() const { return int(m_points.size()); }
    int margin() const { return m_margin; }
    int selected() const { return m_selected; }
    QPoint point(int index) const { return m_points.at(index); }
    void setPoint(int index, QPoint p) { m_points[index] = p; }

    // Ignored below 2. Removes points from the end (never below two) or appends the missing
    // ones on the diagonal at 20-pixel steps; returns false when ignored.
    bool setCount(int n);
    // The control's size for a count of n points: 20 x (n - 1) each way.
    static QSize sizeFor(int n) { return {20 * (n - 1), 20 * (n - 1)}; }

    // Set when the points may have left the box the control was fitted to.
    bool boundsDirty() const { return m_boundsDirty; }
    // Moves the points so that their box lies margin pixels inside the control and returns
    // the control's new bounds (given its current ones, in the parent's coordinates).
    QRect normalize(const QRect &bounds);

private:
    QList<QPoint> m_points;
    int m_margin;
    int m_selected = 0;
    bool m_boundsDirty = true;
};
