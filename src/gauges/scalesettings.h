#pragma once

#include "gauges/gaugesettings.h"
#include "page/colors.h"
#include "page/font.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>

namespace Gauges {

// How a round scale's arc is drawn by the meters: over the ellipse of box, from end back to
// start (so over the scale's sweep).
struct ScaleArc
{
    QRect box;
    QPoint end;   // the inner end of the last major tick
    QPoint start; // the outer end of the first major tick
};

// What a scale layout derives from its labels and what the painters use. The values are the
// constructor's until a layout ran.
struct ScaleMetrics
{
    int majorTick = 14;
    int minorTick = 7;
    QPoint centre;
    int majorPen = 2;
    int minorPen = 1;
    int gap = 4;
    QStringList labels;
    int widestLabel = 0;
    int labelHeight = 0;
    int width = 0;
    int height = 0;
    int endCap = 4;
    ScaleArc arc;
};

enum class ScaleKind
{
    Horizontal,
    Vertical,
    Round
};

// Steps + 1 labels from first to last, each in format (FormatFloat rules).
QStringList scaleLabels(const QString &format, float first, float last, int steps);

// The metrics of a layout for labels whose widest is widest pixels and whose height is height.
// The tick lengths of a round scale are left as they are: its painter sets them.
void layoutMetrics(ScaleMetrics &m, ScaleKind kind, int widest, int height, int steps);

// Metrics of a scale without labels: major pen 2, no gap, no labels; tick lengths kept.
void noLabels(ScaleMetrics &m);

} // namespace Gauges

// The scale of the meters, the dial and the sliders: its published settings, and the metrics
// its last layout derived (label texts, tick lengths, pen widths, the room it needs, the centre
// and arc of a round scale). Instruments lay the scale out for their range, then paint it into
// a rectangle they choose (gaugepaint.h with the geometry of scalegeometry.h).
//
// The declared default of Steps (10) is not what the constructor sets (5): a page that omits
// Steps gets the owning instrument's constructor value.
class TScaleSettings : public TGaugeSettings
{
    PAGE_CLASS

public:
    TScaleSettings();
    ~TScaleSettings() override;

    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    TColor PointerColor() const { return m_pointerColor; }
    void SetPointerColor(TColor color);
    bool DrawLine() const { return m_drawLine; }
    void SetDrawLine(bool on);
    TFont *Font() const { return m_font.get(); }
    bool PosLeftTop() const { return m_posLeftTop; }
    void SetPosLeftTop(bool on);
    qint32 Steps() const { return m_steps; }
    // Takes 1 to 20; other values are ignored.
    void SetSteps(qint32 steps);
    qint32 SubSteps() const { return m_subSteps; }
    // Takes 1 to 10; other values are ignored.
    void SetSubSteps(qint32 subSteps);

    QString labelFormat = QStringLiteral("##0");
    Gauges::ScaleMetrics metrics;

    // Builds the label list for from..to (a vertical scale lists from to down to from) and
    // derives the metrics from the labels measured by textSize.
    void layout(Gauges::ScaleKind kind, float from, float to,
                const std::function<QSize(const QString &)> &textSize);
    void layoutWithoutLabels() { Gauges::noLabels(metrics); }

private:
    TColor m_color = clBlack;
    TColor m_pointerColor = clLime;
    bool m_drawLine = true;
    std::unique_ptr<TFont> m_font;
    bool m_posLeftTop = false;
    qint32 m_steps = 5;
    qint32 m_subSteps = 2;
};
