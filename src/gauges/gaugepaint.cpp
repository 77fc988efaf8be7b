/*
 * Paints instruments with QPainter from the layouts and settings computed elsewhere. It converts
 * toolkit colours and fonts, places text by its top-left corner, and paints flat and round bevels
 * that then shrink the caller's rectangle to what they leave. It also composes the bar's offscreen
 * bitmap and draws overflow triangles, right-aligned value text and scale lines and labels.
 * Painter state changes are wrapped in save and restore so they do not leak to the caller.
 */
#include "gauges/gaugepaint.h"

#include "gauges/barsettings.h"
#include "gauges/drawing.h"
#include "gauges/pkbevel.h"
#include "gauges/scalegeometry.h"
#include "toolkit/classicpaint.h"
#include "toolkit/qtconvert.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>

using namespace Gauges;

namespace GaugePaint {

namespace {

// A rectangle outline over exactly the pixels of r.
void outline(QPainter &painter, const QRect &r, const QColor &color)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen's drawRect covers one extra column and row, so r is reduced by one on the
    // right and bottom.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
}

const QColor white(255, 255, 255);
const QColor gray(128, 128, 128);

} // namespace

QColor color(TColor c)
{
    return toQColor(c);
}

QFont font(const TFont &f)
{
    return toQFont(f);
}

QSize textSize(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    // Width is the advance of the whole text; height is the font's full line height, whatever the
    // text.
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void drawText(QPainter &painter, QPoint topLeft, const QString &text, const QFont &font,
              const QColor &color)
{
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetrics metrics(font);
    // QPainter places text by its baseline; adding the ascent turns the top-left corner into that
    // baseline.
    painter.drawText(topLeft + QPoint(0, metrics.ascent()), text);
}

void drawAnchored(QPainter &painter, QPoint at, int anchor, const QString &text, const QFont &font,
                  const QColor &color)
{
    // anchorTopLeft turns the anchor point and the measured size into the text's top-left corner.
    drawText(painter, anchorTopLeft(at, textSize(font, text), anchor), text, font, color);
}

void flatBevel(QPainter &painter, QRect &rect, const TPKBevel &bevel)
{
    const FlatBevel b = Gauges::flatBevel(rect, bevel);
    painter.save();
    // With antialiasing off, the face, the edges and the outlines stay on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(b.face, color(bevel.Color()));
    if (b.edgeWidth > 0) {
        // A raised bevel has its light colour first; a lowered one swaps white and gray.
        paintFrame3D(painter, b.edge, b.raised ? white : gray, b.raised ? gray : white,
                     b.edgeWidth);
    }
    const QColor pen = color(bevel.PenColor());
    if (b.inner)
        outline(painter, *b.inner, pen);
    if (b.outer)
        outline(painter, *b.outer, pen);
    painter.restore();
    rect = b.inside;
}

void roundBevel(QPainter &painter, QRect &rect, const TPKBevel &bevel)
{
    const auto b = Gauges::roundBevel(rect, bevel);
    // When no round bevel results, nothing is painted and rect is left unchanged.
    if (!b)
        return;
    const int side = b->square.width();
    // Each gradient is built once and scaled to the bevel's square on every call.
    static const QImage raised = roundBevelGradient(true);
    static const QImage lowered = roundBevelGradient(false);
    // The converted copy is a fresh image that the inner QPainter can draw on, leaving the cached
    // gradients untouched.
    QImage work = (bevel.Style() == bsRaised ? raised : lowered)
                      .scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&work);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QPoint origin = b->square.topLeft();
        const QColor pen = color(bevel.PenColor());
        if (b->outer) {
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // Shapes are moved by minus the square's origin because they are drawn in the image's
            // own coordinates.
            p.drawEllipse(b->outer->translated(-origin).adjusted(0, 0, -1, -1));
        }
        const QColor face = color(bevel.Color());
        // Without an outline, the face is edged in its own colour.
        p.setPen(b->faceOutlined ? pen : face);
        p.setBrush(face);
        p.drawEllipse(b->face.translated(-origin).adjusted(0, 0, -1, -1));
    }
    painter.save();
    QPainterPath clip;
    // The circular clip hides the square image's corners outside the round bevel.
    clip.addEllipse(QRectF(rect.x(), rect.y(), side, side));
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.drawImage(b->square.topLeft(), work);
    painter.restore();
    rect = b->inside;
}

QFont barTextFont(const TFont &f)
{
    QFont qf = font(f);
    // Turning off antialiasing keeps the glyph pixels fully on or off for the exclusive-or drawing
    // in compose().
    qf.setStyleStrategy(QFont::NoAntialias);
    return qf;
}

const QImage &BarBitmap::compose(QSize size, int permille, const TBarSettings &settings,
                                 const QFont &textFont)
{
    // The image is reused across calls and reallocated only when the size changes.
    if (m_image.size() != size)
        m_image = QImage(size, QImage::Format_RGB32);
    // An empty size returns the image without painting.
    if (size.isEmpty())
        return m_image;
    const QColor background = color(settings.BkColor());
    m_image.fill(background);
    const BarFill fill = barFill(size, permille, settings.Style());
    QPainter painter(&m_image);
    for (const QRect &r : fill.lit)
        painter.fillRect(r, color(settings.Color()));
    // Separators are painted back in the background colour after the lit parts, cutting gaps into
    // them.
    for (const QRect &r : fill.separators)
        painter.fillRect(r, background);
    if (!settings.showValue())
        return m_image;

    // White glyphs combined by exclusive-or: the text inverts what lies under it.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QPoint centre(size.width() / 2, size.height() / 2);
    // A horizontal bar shows value and unit as one text. A vertical bar with a unit draws them as
    // two texts anchored differently at the centre.
    if (fill.horizontal) {
        const QString unit = settings.showUnit() ? settings.unitText : QString();
        drawAnchored(painter, centre, 4, settings.valueText + unit, textFont, white);
    } else if (settings.showUnit()) {
        drawAnchored(painter, centre, 7, settings.valueText, textFont, white);
        drawAnchored(painter, centre, 1, settings.unitText, textFont, white);
    } else {
        drawAnchored(painter, centre, 4, settings.valueText, textFont, white);
    }
    return m_image;
}

void triangle(QPainter &painter, const QPolygon &points, const QColor &fill, const QColor &outline)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    painter.drawPolygon(points);
    painter.restore();
}

void valueText(QPainter &painter, const QRect &area, const QString &text, const QFont &font,
               const QColor &textColor, const QColor &background)
{
    if (area.isEmpty())
        return;
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, background);
    const int width = textSize(font, text).width();
    // area.right() + 1 is one past the last pixel. For example, with x 10 and width 50 and a text
    // 20 wide, the text starts at x 40.
    drawText(painter, QPoint(area.right() + 1 - width, area.top()), text, font, textColor);
    painter.restore();
}

void line(QPainter &painter, QPoint from, QPoint to, const QColor &color, int width)
{
    // A zero-length line is not drawn at all.
    if (from == to)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (width <= 1) {
        // The classic pen leaves out the last point: stop one pixel short along the line.
        const QPoint d = to - from;
        const int steps = std::max(std::abs(d.x()), std::abs(d.y()));
        // For example, from (0,0) to (10,4), steps is 10 and the end is (9, 3.6).
        const QPointF end = QPointF(to) - QPointF(d) / steps;
        painter.setPen(QPen(color, 0));
        painter.drawLine(QPointF(from), end);
    } else {
        painter.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
        // The half-pixel shift centres the wide pen on pixel centres. A flat cap keeps it from
        // reaching past the end points.
        painter.drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
    }
    painter.restore();
}

void scale(QPainter &painter, const Gauges::ScaleDrawing &drawing, const QFont &font,
           const QColor &lineColor, const QColor &textColor)
{
    // Lines are drawn before labels, so the labels lie on top.
    for (const Gauges::ScaleLine &l : drawing.lines)
        line(painter, l.from, l.to, lineColor, l.width);
    for (const Gauges::ScaleLabel &l : drawing.labels)
        drawAnchored(painter, l.at, l.anchor, l.text, font, textColor);
}

} // namespace GaugePaint
