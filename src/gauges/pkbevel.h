#pragma once

#include "gauges/gaugeenums.h"
#include "gauges/gaugesettings.h"
#include "page/colors.h"

#include <QImage>
#include <QRect>
#include <optional>

// A bevel of an instrument: a solid face, an optional 3D edge, optional one-pixel lines
// outside and inside the edge, and an empty border (Spacing) inside. Instruments keep the
// bevel's total inset to size themselves.
//
// The declared default of BevelLine (blOuter) is not what the constructor sets (blNone): a
// page that omits BevelLine gets blNone unless the owning instrument sets another line.
class TPKBevel : public TGaugeSettings
{
    PAGE_CLASS

public:
    TPKBevel();

    qint32 Style() const { return m_style; }
    void SetStyle(qint32 style);
    qint32 Spacing() const { return m_spacing; }
    void SetSpacing(qint32 spacing);
    qint32 BevelLine() const { return m_bevelLine; }
    void SetBevelLine(qint32 line);
    qint32 Width() const { return m_width; }
    // Takes 0 to 5; other values are ignored (and still reported as a change).
    void SetWidth(qint32 width);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    TColor PenColor() const { return m_penColor; }
    void SetPenColor(TColor color);

    // Spacing + Width, plus one pixel per drawn line.
    int inset() const { return m_inset; }
    bool outerLine() const
    {
        return m_bevelLine == Gauges::blOuter || m_bevelLine == Gauges::blBoth;
    }
    bool innerLine() const
    {
        return m_bevelLine == Gauges::blInner || m_bevelLine == Gauges::blBoth;
    }

private:
    void update();

    qint32 m_style = Gauges::bsRaised;
    qint32 m_spacing = 5;
    qint32 m_bevelLine = Gauges::blNone;
    qint32 m_width = 2;
    TColor m_color = clSilver;
    TColor m_penColor = clBlack;
    int m_inset = 7;
};

namespace Gauges {

// What painting a flat bevel into rect draws, in painting order.
struct FlatBevel
{
    QRect face;                 // filled in Color
    QRect edge;                 // the 3D edge runs along its border, edgeWidth rings deep
    int edgeWidth = 0;          // 0: no edge
    bool raised = true;         // white top-left and gray bottom-right; lowered the reverse
    std::optional<QRect> inner; // outline in PenColor (its pixels, end points included)
    std::optional<QRect> outer; // outline in PenColor
    QRect inside;               // what is left for the content
};
FlatBevel flatBevel(const QRect &rect, const TPKBevel &bevel);

// What painting a round bevel into rect draws; nothing when rect is narrower than 5 pixels.
struct RoundBevel
{
    QRect square;               // side = rect width, at rect's top-left; gradient stretched here
    std::optional<QRect> outer; // ellipse outline in PenColor
    QRect face;                 // ellipse filled in Color, outlined in PenColor or Color
    bool faceOutlined = false;  // outline of the face in PenColor (else in Color)
    QRect inside;               // rect shrunk by the bevel's inset
};
std::optional<RoundBevel> roundBevel(const QRect &rect, const TPKBevel &bevel);

// The 30 x 30 gradient a round bevel is stretched from: diagonal bands from the top-left
// corner, the first colour up to band 8, then 44 equal steps per channel to the second colour
// (white to gray when raised, gray to white when lowered).
QImage roundBevelGradient(bool raised);

} // namespace Gauges
