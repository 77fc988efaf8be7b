/*
 * Turns a scale's range and label font into the numbers its painters use. scaleLabels spaces Steps
 * + 1 values evenly and formats each one. layoutMetrics derives the pens, the gap, the tick
 * lengths and the room the scale needs from the widest and tallest label, and noLabels resets
 * these for a scale without labels. TScaleSettings holds the published settings, and its layout
 * joins the two steps: it measures each label with the caller's textSize and then derives the
 * metrics. Each setter signals a change after storing.
 */
#include "gauges/scalesettings.h"

#include "gauges/drawing.h"
#include "gauges/valueformat.h"
#include "page/classinfo.h"

#include <algorithm>

namespace Gauges {

QStringList scaleLabels(const QString &format, float first, float last, int steps)
{
    QStringList labels;
    if (steps <= 0)
        return labels;
    for (int k = 0; k <= steps; ++k) {
        // Each value is computed from first rather than accumulated. For example, first 0, last
        // 100 and steps 5 give 0, 20, 40, 60, 80 and 100.
        const float value = first + float(k) * (last - first) / float(steps);
        labels.append(formatFloat(format, value));
    }
    return labels;
}

void layoutMetrics(ScaleMetrics &m, ScaleKind kind, int widest, int height, int steps)
{
    const int h = height;
    m.widestLabel = widest;
    m.labelHeight = h;
    // The pen grows with the label height: h 14 gives 1, and h 28 gives 2 and an endCap of 4.
    m.majorPen = round(h / 14.0);
    m.endCap = m.majorPen / 2 + 3;
    if (kind == ScaleKind::Round) {
        // A round scale returns here, so its tick lengths, width and height stay as they were for
        // its painter to set.
        m.gap = std::max(widest, h) / 2 + 1;
        return;
    }
    // For h 15 the gap is 3 on a horizontal scale and 5 on a vertical one.
    m.gap = kind == ScaleKind::Horizontal ? h / 5 : h / 3;
    m.majorTick = round(h * 5.0 / 7.0);
    // For h 14, majorTick is 10 and the pen is 1, so minorTick is 5. For h 28, majorTick is 20 and
    // the pen is 2, so minorTick is round(14.29) = 14.
    m.minorTick = m.majorPen == 1 ? m.majorTick / 2 : round(m.majorTick * 5.0 / 7.0);
    if (kind == ScaleKind::Horizontal) {
        // widest 30 with 5 steps needs 210 pixels across; h 14 with the ticks above needs 7 + 10 +
        // 2 = 19 pixels down.
        m.width = round(widest * steps * 1.4);
        m.height = h / 2 + m.majorTick + m.gap;
    } else {
        m.width = widest + m.majorTick + m.gap;
        m.height = round(h * steps * 1.4);
    }
}

// Tick lengths, width and height are left from the last layout.
void noLabels(ScaleMetrics &m)
{
    m.majorPen = 2;
    m.gap = 0;
    m.widestLabel = 0;
    m.labelHeight = 0;
    m.labels.clear();
}

} // namespace Gauges

using namespace Gauges;

const ClassInfo &TScaleSettings::staticClassInfo()
{
    using C = TScaleSettings;
    static const ClassInfo info = ClassBuilder<C, TPersistent>("TScaleSettings")
                                      .color("Color", &C::Color, &C::SetColor)
                                      .color("PointerColor", &C::PointerColor, &C::SetPointerColor)
                                      .boolean("DrawLine", &C::DrawLine, &C::SetDrawLine)
                                      .object("Font", &C::Font)
                                      .boolean("PosLeftTop", &C::PosLeftTop, &C::SetPosLeftTop)
                                      .integer("Steps", &C::Steps, &C::SetSteps, 10)
                                      .integer("SubSteps", &C::SubSteps, &C::SetSubSteps, 2)
                                      .event("OnChange")
                                      .build();
    return info;
}

TScaleSettings::TScaleSettings()
    : m_font(std::make_unique<TFont>())
{
    // The font's own changes are forwarded, so editing the font signals like any setter.
    m_font->SetName(QStringLiteral("Arial"));
    m_font->SetSize(14);
    m_font->onChange = [this] { changed(); };
}

TScaleSettings::~TScaleSettings() = default;

void TScaleSettings::SetColor(TColor color)
{
    m_color = color;
    changed();
}

void TScaleSettings::SetPointerColor(TColor color)
{
    m_pointerColor = color;
    changed();
}

void TScaleSettings::SetDrawLine(bool on)
{
    m_drawLine = on;
    changed();
}

void TScaleSettings::SetPosLeftTop(bool on)
{
    m_posLeftTop = on;
    changed();
}

void TScaleSettings::SetSteps(qint32 steps)
{
    // A value outside 1 to 20 is dropped, but changed() still fires.
    if (steps >= 1 && steps <= 20)
        m_steps = steps;
    changed();
}

void TScaleSettings::SetSubSteps(qint32 subSteps)
{
    if (subSteps >= 1 && subSteps <= 10)
        m_subSteps = subSteps;
    changed();
}

void TScaleSettings::layout(ScaleKind kind, float from, float to,
                            const std::function<QSize(const QString &)> &textSize)
{
    // A vertical scale passes to as first, so label 0 holds the To value.
    metrics.labels = kind == ScaleKind::Vertical ? scaleLabels(labelFormat, to, from, m_steps)
                                                 : scaleLabels(labelFormat, from, to, m_steps);
    int widest = 0;
    int height = 0;
    // The width and the height are maxima taken separately, so they can come from different
    // labels.
    for (const QString &label : std::as_const(metrics.labels)) {
        const QSize size = textSize(label);
        widest = std::max(widest, size.width());
        height = std::max(height, size.height());
    }
    layoutMetrics(metrics, kind, widest, height, m_steps);
}
