#pragma once

#include "page/colors.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

namespace Gauges {
struct ScaleDrawing;
}
class QPainter;
class QPolygon;
class TBarSettings;
class TFont;
class TPKBevel;

// The painters of the instruments. They draw what the geometry functions of the gauge core
// return; a bevel painted into a rectangle leaves the rectangle shrunk by its inset.
namespace GaugePaint {

QColor color(TColor color);
QFont font(const TFont &font);
// Width and height of a text in a font, as the layouts measure it.
QSize textSize(const QFont &font, const QString &text);
// The text with its top-left corner at topLeft.
void drawText(QPainter &painter, QPoint topLeft, const QString &text, const QFont &font,
              const QColor &color);
// The text with its anchor point (0-8) at at.
void drawAnchored(QPainter &painter, QPoint at, int anchor, const QString &text, const QFont &font,
                  const QColor &color);

void flatBevel(QPainter &painter, QRect &rect, const TPKBevel &bevel);
void roundBevel(QPainter &painter, QRect &rect, const TPKBevel &bevel);

// The bitmap a bar is composed on, kept from one value to the next.
class BarBitmap
{
public:
    // The bar of the settings at a per-mille position on a bitmap of size: the bar colour on
    // the background colour, and with opValue the value text (and the unit) inverting the
    // pixels under its glyphs. textFont: the settings' font as Qt draws it.
    const QImage &compose(QSize size, int permille, const TBarSettings &settings,
                          const QFont &textFont);

private:
    QImage m_image;
};

// The font a bar's text is drawn in: its glyphs have no soft edges, so that inverting them
// gives clean pixels.
QFont barTextFont(const TFont &font);

// A filled triangle (overflow marks) with a one-pixel outline.
void triangle(QPainter &painter, const QPolygon &points, const QColor &fill, const QColor &outline);

// The value text of the instruments: area filled with background, the text right-aligned at
// its top, nothing outside area touched.
void valueText(QPainter &painter, const QRect &area, const QString &text, const QFont &font,
               const QColor &textColor, const QColor &background);

// The ticks and labels of a scale: lines in lineColor with their pen widths, labels in font.
void scale(QPainter &painter, const Gauges::ScaleDrawing &drawing, const QFont &font,
           const QColor &lineColor, const QColor &textColor);

// A line of width pixels over exactly the pixels a one-pixel pen of the classic canvas covers
// (the end point left out); wider pens are centred on the line.
void line(QPainter &painter, QPoint from, QPoint to, const QColor &color, int width = 1);

} // namespace GaugePaint
