#pragma once

#include "gauges/gaugeenums.h"
#include "gauges/gaugesettings.h"
#include "page/colors.h"

#include <QPainterPath>
#include <QPolygon>
#include <QRect>

// The vessel of a tank: its shape, the outlet width of the funnel shape, the liquid and empty
// colours and the outline. Every setter reports a change, also when it refused the value.
class TTankSettings : public TGaugeSettings
{
    PAGE_CLASS

public:
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 style);
    qint16 CraterWidth() const { return m_craterWidth; }
    // Takes 1 to 50.
    void SetCraterWidth(qint16 width);
    TColor BkColor() const { return m_bkColor; }
    void SetBkColor(TColor color);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    qint16 PenWidth() const { return m_penWidth; }
    // Takes 0 to 10.
    void SetPenWidth(qint16 width);
    TColor PenColor() const { return m_penColor; }
    void SetPenColor(TColor color);

private:
    qint32 m_style = Gauges::tsHorizontal;
    qint16 m_craterWidth = 20;
    TColor m_bkColor = clGray;
    TColor m_color = clLime;
    qint16 m_penWidth = 2;
    TColor m_penColor = clBlack;
};

namespace Gauges {

// The vessel in a control of size: rounded rectangles and ellipses by their box and corner
// ellipse, the funnel as a polygon.
struct TankShape
{
    int style = tsRectangle;
    QRect box;
    QSize corner;    // the corner ellipse of rounded rectangles
    QPolygon funnel; // tsCrater
};
TankShape tankShape(QSize size, int style, int craterWidth);
// The outline as a path, for clipping and drawing.
QPainterPath tankPath(const TankShape &shape);

// The first row of the liquid in a tank of the given height and pen width at a per-mille
// level: the level is Round(permille x (height - 2 x pen) / 1000) rows above the pen.
int liquidTop(int height, int penWidth, int permille);

} // namespace Gauges
