#include "toolkit/classicpaint.h"

#include "toolkit/qtconvert.h"

#include <QFrame>
#include <QPainter>
#include <algorithm>

FrameRing frameRing(const QRect &rect)
{
    const int l = rect.left();
    const int t = rect.top();
    const int r = rect.right();
    const int b = rect.bottom();
    return {QLine(l, t, r - 1, t), QLine(l, t, l, b - 1), QLine(r, t, r, b), QLine(l, b, r, b)};
}

QList<FrameRing> frame3D(const QRect &rect, int width)
{
    QList<FrameRing> rings;
    QRect r = rect;
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        rings.append(frameRing(r));
        r.adjust(1, 1, -1, -1);
    }
    return rings;
}

namespace {
// The pixels of a line, both ends included, whichever way it runs.
QRect span(const QLine &line)
{
    return QRect(QPoint(std::min(line.x1(), line.x2()), std::min(line.y1(), line.y2())),
                 QPoint(std::max(line.x1(), line.x2()), std::max(line.y1(), line.y2())));
}

void drawRing(QPainter &painter, const FrameRing &ring, const QColor &topLeft,
              const QColor &bottomRight)
{
    // A ring's lines are one pixel wide and axis-parallel: filled as rectangles they cover the
    // same pixels at a third of the cost of stroking, which counts when every changed value
    // repaints its frame. A scaled or turned painter strokes them as lines.
    if (painter.worldTransform().type() <= QTransform::TxTranslate) {
        painter.fillRect(span(ring.top), topLeft);
        painter.fillRect(span(ring.left), topLeft);
        painter.fillRect(span(ring.right), bottomRight);
        painter.fillRect(span(ring.bottom), bottomRight);
        return;
    }
    painter.setPen(topLeft);
    painter.drawLine(ring.top);
    painter.drawLine(ring.left);
    painter.setPen(bottomRight);
    painter.drawLine(ring.right);
    painter.drawLine(ring.bottom);
}
} // namespace

QRect paintFrame3D(QPainter &painter, const QRect &rect, const QColor &topLeft,
                   const QColor &bottomRight, int width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QList<FrameRing> rings = frame3D(rect, width);
    for (const FrameRing &ring : rings)
        drawRing(painter, ring, topLeft, bottomRight);
    painter.restore();
    return rect.adjusted(width, width, -width, -width);
}

QRect paintRings(QPainter &painter, const QRect &rect, std::initializer_list<BevelColors> rings)
{
    QRect r = rect;
    for (const BevelColors &ring : rings)
        r = paintFrame3D(painter, r, toQColor(ring.topLeft), toQColor(ring.bottomRight), 1);
    return r;
}

QRect paintButtonFrame(QPainter &painter, const QRect &rect, bool down, const QColor &face)
{
    painter.fillRect(rect, face);
    if (down) {
        // A pressed button shows a dark outline and a shadow line; its face moves by a pixel.
        QRect r = paintFrame3D(painter, rect, toQColor(cl3DDkShadow), toQColor(cl3DDkShadow), 1);
        return paintFrame3D(painter, r, toQColor(clBtnShadow), face, 1);
    }
    return paintRings(painter, rect, {Edges::buttonOuter, Edges::buttonInner});
}

QRect paintClientEdge(QPainter &painter, const QRect &rect)
{
    return paintRings(painter, rect, {Edges::sunkenOuter, Edges::sunkenInner});
}

void setClassicFrame(QFrame *frame, bool border, bool ctl3D)
{
    if (!border) {
        frame->setFrameStyle(QFrame::NoFrame);
    } else if (ctl3D) {
        frame->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    } else {
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
    }
}

void paintClassicCaption(QPainter &painter, const QRect &rect, int flags, const QString &text,
                         bool enabled, const QColor &color)
{
    if (enabled) {
        painter.setPen(color);
    } else {
        painter.setPen(toQColor(clBtnHighlight));
        painter.drawText(rect.translated(1, 1), flags, text);
        painter.setPen(toQColor(clBtnShadow));
    }
    painter.drawText(rect, flags, text);
}
