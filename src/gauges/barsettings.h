#pragma once

#include "gauges/gaugeenums.h"
#include "gauges/gaugesettings.h"
#include "gauges/pkbevel.h"
#include "page/font.h"

#include <QList>
#include <QRect>
#include <memory>

// The settings of a bar: fill style, colours, the bar's own bevel, the font of the value text
// drawn over the bar, and its minimum size. The owning instrument fills in the bar rectangle,
// the value text and the unit text before each bar paint.
class TBarSettings : public TGaugeSettings
{
    PAGE_CLASS

public:
    TBarSettings();
    ~TBarSettings() override;

    qint32 Style() const { return m_style; }
    void SetStyle(qint32 style);
    TFont *Font() const { return m_font.get(); }
    qint64 Options() const { return m_options; }
    void SetOptions(qint64 options);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    TColor BkColor() const { return m_bkColor; }
    void SetBkColor(TColor color);
    TPKBevel *Bevel() const { return m_bevel.get(); }
    qint32 minHeight() const { return m_minHeight; }
    // Ignores values of 0 and below.
    void SetminHeight(qint32 height);
    qint32 minWidth() const { return m_minWidth; }
    void SetminWidth(qint32 width);

    bool showValue() const { return m_options & Gauges::bit(Gauges::boValue); }
    bool showUnit() const { return m_options & Gauges::bit(Gauges::boUnit); }

    QRect barRect;
    QString unitText;
    QString valueText;

private:
    qint32 m_style = Gauges::bsBar;
    std::unique_ptr<TFont> m_font;
    qint64 m_options = Gauges::bit(Gauges::boUnit);
    TColor m_color = clLime;
    TColor m_bkColor = clBlack;
    std::unique_ptr<TPKBevel> m_bevel;
    qint32 m_minHeight = 5;
    qint32 m_minWidth = 5;
};

namespace Gauges {

// The LED cells of a bar of the given length (pixels along the bar) at a per-mille position:
// cells of 4 pixels, as many as fit, centred; the lit ones counted from the start.
struct LedCells
{
    int count = 0;
    int offset = 0; // from the start edge to the first cell
    int lit = 0;
};
LedCells ledCells(int length, int permille, bool horizontal);

// What a bar of size shows at a per-mille position (0-1000), in the bar's own coordinates:
// the areas in the bar colour and the one-pixel separators (in the background colour) between
// lit LED cells. A bar is horizontal when it is wider than high; a vertical bar grows upwards.
struct BarFill
{
    bool horizontal = true;
    QList<QRect> lit;
    QList<QRect> separators;
};
BarFill barFill(QSize size, int permille, int style);

} // namespace Gauges
