#pragma once

#include "toolkit/graphics.h"
#include "toolkit/widgetcontrol.h"

#include <QWidget>

// Shapes and bevels: graphic controls drawn with the classic canvas rules.

enum TShapeType
{
    stRectangle,
    stSquare,
    stRoundRect,
    stRoundSquare,
    stEllipse,
    stCircle
};
const EnumInfo &shapeTypeEnum();

// Where a shape is drawn: the figure's box in the classic canvas sense (the outline's centre
// runs along left/top and right - 1/bottom - 1) and the corner ellipse of rounded shapes.
struct ShapeGeometry
{
    QRect box;
    int corner = 0; // width and height of the corner ellipse; 0 for other shapes
    bool ellipse = false;
};
// The figure for a control of size, shape type and pen width: half the pen inside the
// control, squares and circles centred on the shorter side.
ShapeGeometry shapeGeometry(const QSize &size, qint32 shape, qint32 penWidth);

class TShape : public TWidgetControl<QWidget, TGraphicControl>
{
    PAGE_CLASS

public:
    TShape();
    ~TShape() override;

    TBrush *Brush() const { return m_brush.get(); }
    TPen *Pen() const { return m_pen.get(); }
    qint32 Shape() const { return m_shape; }
    void SetShape(qint32 shape);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<TBrush> m_brush;
    std::unique_ptr<TPen> m_pen;
    qint32 m_shape = stRectangle;
};

enum TBevelShape
{
    bsBox,
    bsFrame,
    bsTopLine,
    bsBottomLine,
    bsLeftLine,
    bsRightLine,
    bsSpacer
};
enum TBevelStyle
{
    bsLowered,
    bsRaised
};
const EnumInfo &bevelShapeEnum();
const EnumInfo &bevelStyleEnum();

// One line of a bevel, end points included, in clBtnShadow or clBtnHighlight.
struct BevelLine
{
    QLine line;
    TColor color;
    bool operator==(const BevelLine &) const = default;
};
QList<BevelLine> bevelLines(const QSize &size, qint32 shape, qint32 style);

class TBevel : public TWidgetControl<QWidget, TGraphicControl>
{
    PAGE_CLASS

public:
    TBevel();

    qint32 Shape() const { return m_shape; }
    void SetShape(qint32 shape);
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 style);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint32 m_shape = bsBox;
    qint32 m_style = bsLowered;
};
