#pragma once

#include "gauges/pkmeter.h"
#include "gauges/scalegeometry.h"

// A needle turning over a round scale. The three variants differ in their start angle, sweep,
// proportions and the layout of needle area and unit; pages contain only the variants. The
// meter sizes itself: width 10 label heights of the scale's font.
class TPKRMeter : public TPKCustomMeter
{
    PAGE_CLASS

public:
    ~TPKRMeter() override;

    int startAngle() const { return m_start; }
    int sweep() const { return m_sweep; }
    QRect needleArea() const { return m_needleArea; }
    QPoint pivot() const { return m_pivot; }
    // The needle where it was drawn last, in the control.
    QPolygon needle() const { return m_needle; }
    const Gauges::RoundScale &roundScale() const { return m_round; }

protected:
    // kind: 120, 180 or 270, the layout of the needle area and the unit.
    TPKRMeter(int start, int sweep, double factor, int kind, QSize size);

    void layout() override;
    void paintAll(QPainter &painter) override;
    void valueChanged() override;
    void redrawMark(bool forced) override;

private:
    void paintNeedle(QPainter &painter);

    int m_start;
    int m_sweep;
    double m_factor;
    int m_kind;
    Gauges::BoxGeometry m_box;
    QRect m_rest;
    QFont m_unitFont;
    Gauges::RoundScale m_round;
    QRect m_needleArea;
    QPoint m_pivot;
    QPolygon m_startNeedle;
    QPolygon m_needle;
    QImage m_background;
    int m_lastPermille = -1;
};

class TPK120Meter : public TPKRMeter
{
    PAGE_CLASS

public:
    TPK120Meter();
};

class TPK180Meter : public TPKRMeter
{
    PAGE_CLASS

public:
    TPK180Meter();
};

class TPK270Meter : public TPKRMeter
{
    PAGE_CLASS

public:
    TPK270Meter();
};
