/*
 * Draws a needle meter over a round scale, in three variants that differ only in the arguments
 * they pass to the shared constructor. layout sizes the control from the scale's label metrics and
 * places the frames and the round scale. From these it derives the needle area, the pivot and the
 * needle at rest. paintAll paints every static part, copies the needle area of the target image as
 * a background, then draws the needle. Later value changes repaint only that area: the background
 * is pasted back and the turned needle is drawn over it. m_lastPermille holds the permille last
 * drawn, and a new value redraws only when it differs from it.
 */
#include "gauges/pkrmeter.h"

#include "gauges/drawing.h"
#include "gauges/gaugepaint.h"
#include "gauges/meterlayout.h"

#include <QPainter>
#include <QPainterPath>
#include <climits>

using namespace Gauges;

namespace {

using Part = TPKCustomMeter::Part;

const EnumInfo &rMeterOptionEnum()
{
    static const EnumInfo info{
        "TRMeterOption",
        {"opBevelInner", "opBevelOuter", "opName1", "opName2", "opOverflow", "opSector", "opUnit"}};
    return info;
}

int bottomOf(const QRect &r)
{
    return r.y() + r.height();
}

// Qt counts angles counter-clockwise from three o'clock in sixteenths of a degree.
int qtAngle(int clockwiseFromUp)
{
    // Worked example: 300 clockwise from up gives (90 - 300) * 16 = -3360, that is -210 degrees,
    // which Qt treats like 150 counter-clockwise, sixty degrees left of twelve o'clock.
    return (90 - clockwiseFromUp) * 16;
}

} // namespace

const ClassInfo &TPKRMeter::staticClassInfo()
{
    static const ClassInfo info = ClassBuilder<TPKRMeter, TPKCustomMeter>("TPKRMeter").build();
    return info;
}

TPKRMeter::TPKRMeter(int start, int sweep, double factor, int kind, QSize size)
    : TPKCustomMeter({Part::BevelInner, Part::BevelOuter, Part::Name1, Part::Name2, Part::Overflow,
                      Part::Sector, Part::Unit},
                     size)
    , m_start(start)
    , m_sweep(sweep)
    , m_factor(factor)
    , m_kind(kind)
{
    SignalSettings()->SetValueFormat(QStringLiteral("#####0"));
    // Only the 270-degree variant changes the scale's step count; the others keep the scale's
    // default.
    if (kind == 270)
        m_scale->SetSteps(10);
    ready();
}

TPKRMeter::~TPKRMeter() = default;

void TPKRMeter::layout()
{
    measureNames();
    m_unitFont = GaugePaint::font(*m_fontUnit);
    const TSignalSettings &signal = *SignalSettings();
    // Label sizes are measured with the label font, so the widest label and the label height
    // computed here feed the size computation below.
    m_scale->layout(
        ScaleKind::Round, signal.ValueFrom(), signal.ValueTo(),
        [this](const QString &text) { return GaugePaint::textSize(m_labelFont, text); });
    const ScaleMetrics &sm = m_scale->metrics;
    RoundMeterInput in;
    in.labelWidth = sm.widestLabel;
    in.labelHeight = sm.labelHeight;
    in.factor = m_factor;
    in.outer = {m_bevelOuter->inset(), m_bevelOuter->Spacing()};
    in.inner = {m_bevelInner->inset(), m_bevelInner->Spacing()};
    in.bevelOuter = has(Part::BevelOuter);
    in.bevelInner = has(Part::BevelInner);
    in.name1 = m_name1;
    in.name2 = m_name2;
    // The whole control size follows from the label metrics, the variant's factor, the enabled
    // bevels and the names; SetBounds keeps the position and replaces only width and height.
    const QSize size = roundMeterSize(in);
    SetBounds(Left(), Top(), size.width(), size.height());
    // Reset on every layout, so no geometry from an earlier layout carries over into the frames
    // computation.
    m_box = BoxGeometry{};
    m_rest = frames(this->size(), m_box);

    QRect r = m_rest;
    // The 120-degree variant widens the scale rectangle by a twentieth of its width on each side;
    // for a width of 200 that is 10 pixels left and 10 right, so the rectangle may reach past the
    // rest area.
    if (m_kind == 120)
        r.adjust(-(r.width() / 20), 0, r.width() / 20, 0);
    const ScaleOptions options{m_scale->Steps(), m_scale->SubSteps(), false, m_scale->DrawLine()};
    m_round = Gauges::roundScale(r, sm, options, m_start, m_sweep, false);
    // The round scale's tick lengths, centre and arc are copied back into the shared metrics, so
    // that paintAll and the sector arc read the values this layout computed.
    m_scale->metrics.majorTick = m_round.majorTick;
    m_scale->metrics.minorTick = m_round.minorTick;
    m_scale->metrics.centre = m_round.centre;
    m_scale->metrics.arc = m_round.arc;
    const QRect &sq = m_round.square;
    // The 270 variant takes the scale square minus the scale font's size at the bottom. The other
    // two run from the square's top down to the rest area's bottom plus the inner bevel spacing,
    // so the needle may reach below the round scale.
    if (m_kind == 270)
        m_needleArea = sq.adjusted(0, 0, 0, -m_scale->Font()->Size());
    else
        m_needleArea =
            QRect(sq.x(), sq.y(), sq.width(), bottomOf(m_rest) + m_bevelInner->Spacing() - sq.y());
    m_pivot = needlePivot(m_needleArea);
    m_startNeedle = startNeedle(m_needleArea, m_start);
    // Makes the next valueChanged see a difference and redraw, since the needle drawn before this
    // layout no longer fits the new geometry.
    m_lastPermille = INT_MIN;
}

void TPKRMeter::paintAll(QPainter &painter)
{
    // Cleared again because the full paint replaces the background. If the painter does not draw
    // on an image, paintNeedle returns early and the marker stays at INT_MIN.
    m_lastPermille = INT_MIN;
    paintFrames(painter, m_box);
    if (has(Part::BevelInner)) {
        QRect r = m_box.innerBevel;
        GaugePaint::flatBevel(painter, r, *m_bevelInner);
    }
    const ScaleMetrics &sm = m_scale->metrics;
    GaugePaint::scale(painter, m_round.drawing, m_labelFont, GaugePaint::color(m_scale->Color()),
                      GaugePaint::color(m_scale->Font()->Color()));
    if (has(Part::Sector)) {
        // The sector ring lies inside the major ticks, shrunk by their length from the scale
        // square.
        const QRect box = shrink(m_round.square, m_round.majorTick);
        const TSectorSettings &s = *SectorSettings();
        const struct
        {
            int from, to;
            TColor color;
        } sectors[] = {{s.Sector1From(), s.Sector1To(), s.Sector1Color()},
                       {s.Sector2From(), s.Sector2To(), s.Sector2Color()},
                       {s.Sector3From(), s.Sector3To(), s.Sector3Color()}};
        painter.save();
        // Two ellipses with the odd-even rule make a ring one tenth of the box width thick;
        // clipping to it turns each pie below into an arc band.
        QPainterPath ring;
        ring.addEllipse(QRectF(box));
        ring.addEllipse(QRectF(shrink(box, box.width() / 10)));
        ring.setFillRule(Qt::OddEvenFill);
        painter.setClipPath(ring, Qt::IntersectClip);
        for (const auto &sector : sectors) {
            const auto pie = roundSector(sector.from, sector.to, m_start, m_sweep);
            if (!pie)
                continue;
            const QColor color = GaugePaint::color(sector.color);
            painter.setPen(color);
            painter.setBrush(color);
            // The extent is negated because Qt's positive angles run counter-clockwise while the
            // meter's angles run clockwise.
            painter.drawPie(box, qtAngle(pie->start), -pie->extent * 16);
        }
        painter.restore();
        // The scale line is drawn again after the sectors so that it stays visible on top of them.
        if (m_scale->DrawLine()) {
            painter.save();
            painter.setPen(QPen(GaugePaint::color(m_scale->Color()), std::max(1, sm.majorPen)));
            painter.setBrush(Qt::NoBrush);
            painter.drawArc(sm.arc.box, qtAngle(m_start), -m_sweep * 16);
            painter.restore();
        }
    }
    if (has(Part::Unit)) {
        const int h = sm.labelHeight;
        int y;
        // The 270 variant places the unit from the control width and the widest label. The others
        // place it a third of the rest width down, less half a label height: with a width of 240
        // and a label height of 12 that is 80 - 6 = 74 below the rest area's top.
        if (m_kind == 270)
            y = Gauges::round((Width() - sm.widestLabel) * 0.847457627 - h);
        else
            y = m_rest.y() + Gauges::round(m_rest.width() / 3.0 - h / 2.0);
        GaugePaint::drawAnchored(painter, QPoint(m_rest.x() + m_rest.width() / 2, y), 1,
                                 SignalSettings()->ValueUnit(), m_unitFont,
                                 GaugePaint::color(m_fontUnit->Color()));
    }
    // The background can only be copied when painting into an image.
    if (auto *image = dynamic_cast<QImage *>(painter.device()))
        m_background = image->copy(m_needleArea);
    paintNeedle(painter);
}

void TPKRMeter::paintNeedle(QPainter &painter)
{
    // Nothing is drawn until a full paint into an image has saved the background.
    if (m_background.isNull())
        return;
    m_lastPermille = Permille();
    // The needle is turned from the polygon at rest each time, about the pivot, by an angle taken
    // from the sweep and the permille, so no error builds up from turn to turn.
    m_needle = turnedNeedle(m_startNeedle, m_pivot, needleAngle(m_sweep, Permille()));
    const QPoint origin = m_needleArea.topLeft();
    // A copy is drawn on, so the saved background stays free of needles for the next redraw.
    QImage area = m_background;
    {
        QPainter p(&area);
        // The needle and the pivot are shifted by the area's origin because the image starts at
        // the needle area's top-left corner; the pivot gets a black 4 by 4 dot centred on it.
        GaugePaint::triangle(p, m_needle.translated(-origin), GaugePaint::color(m_markColor),
                             GaugePaint::color(clBlack));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRect(m_pivot - origin - QPoint(2, 2), QSize(4, 4)));
    }
    painter.drawImage(origin, area);
}

void TPKRMeter::valueChanged()
{
    if (Permille() != m_lastPermille)
        redrawMark(false);
}

void TPKRMeter::redrawMark(bool)
{
    // Only the needle area is repainted, through paintNeedle.
    paintPart(m_needleArea, [this](QPainter &painter) { paintNeedle(painter); });
}

// --- the variants -----------------------------------------------------------------------------

const ClassInfo &TPK120Meter::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TPK120Meter, TPKRMeter> b("TPK120Meter");
        // Each variant publishes the option set under the meter option enum; the shared base class
        // publishes none.
        publish(b, rMeterOptionEnum(), true, false);
        return b.build();
    }();
    return info;
}

TPK120Meter::TPK120Meter()
    : TPKRMeter(300, 120, 2.5, 120, QSize(252, 155))
{}

const ClassInfo &TPK180Meter::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TPK180Meter, TPKRMeter> b("TPK180Meter");
        publish(b, rMeterOptionEnum(), true, false);
        return b.build();
    }();
    return info;
}

TPK180Meter::TPK180Meter()
    : TPKRMeter(270, 180, 2.0, 180, QSize(252, 174))
{}

const ClassInfo &TPK270Meter::staticClassInfo()
{
    static const ClassInfo info = [] {
        ClassBuilder<TPK270Meter, TPKRMeter> b("TPK270Meter");
        publish(b, rMeterOptionEnum(), true, false);
        return b.build();
    }();
    return info;
}

TPK270Meter::TPK270Meter()
    : TPKRMeter(225, 270, 1.18, 270, QSize(252, 252))
{}
