#pragma once

#include "gauges/linepoints.h"
#include "toolkit/graphics.h"
#include "toolkit/widgetcontrol.h"

#include <memory>

// A poly-line drawn with a pen through its points. The page stores the points after the
// published properties as the custom property "Points": a list of 2 x PointCount integers, each
// point as its y followed by its x, in the control's own coordinates. A loaded line fits its
// bounds to its points with a margin around them.
class TLine : public TWidgetControl<QWidget, TGraphicControl>
{
    PAGE_CLASS

public:
    TLine();
    ~TLine() override;

    qint32 PointCount() const { return m_points.count(); }
    // Ignored below 2; the control's size becomes 20 x (n - 1) each way.
    void SetPointCount(qint32 n);
    TPen *Pen() const { return m_pen.get(); }
    // The selected point in the parent's coordinates.
    qint32 PointX() const;
    void SetPointX(qint32 x);
    qint32 PointY() const;
    void SetPointY(qint32 y);

    const LinePoints &points() const { return m_points; }

    void defineProperties(Filer &filer) override;
    void Loaded() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void normalize();
    void readPoints(const StreamValue &value);
    StreamValue writePoints() const;

    std::unique_ptr<TPen> m_pen;
    LinePoints m_points;
};
