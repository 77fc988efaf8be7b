#pragma once

#include "gauges/analoggcontrol.h"
#include "gauges/barsettings.h"
#include "gauges/gaugelayout.h"
#include "gauges/gaugepaint.h"
#include "gauges/instrumentbinding.h"
#include "gauges/pkbevel.h"

// The plain bar: a bar in a bevel with the value text drawn over it. It grows to its minimum
// size, never shrinks, and may be aligned in its parent.
class TPKBar : public TGaAnalogGControl3
{
    PAGE_CLASS

public:
    TPKBar();
    ~TPKBar() override;

    TBarSettings *BarSettings() const { return m_bar.get(); }
    TPKBevel *BevelOuter() const { return m_bevelOuter.get(); }
    InstrumentBinding &binding() const { return *m_binding; }

    void Loaded() override;

protected:
    void layout() override;
    void paintAll(QPainter &painter) override;
    void valueChanged() override;
    InstrumentBinding *instrumentBinding() const override { return m_binding.get(); }

private:
    void paintBar(QPainter &painter);

    // The parameter: owned with its data link, published as the instrument's address.
    TBoundSource<TKivoParam> m_bound{this};
    std::unique_ptr<TBarSettings> m_bar;
    std::unique_ptr<TPKBevel> m_bevelOuter;
    std::unique_ptr<InstrumentBinding> m_binding;
    GaugePaint::BarBitmap m_bitmap;
    QFont m_barFont;
};

// What the horizontal and the vertical bar with a value box share: names, value box, bar and
// the two overflow triangles that blink while the value is out of range.
class TPKCustomBar : public TGaAnalogGControl2
{
    PAGE_CLASS

public:
    enum Option
    {
        opBevelInner,
        opBevelOuter,
        opValue,
        opName1,
        opName2,
        opOverflow,
        opUnit
    };

    ~TPKCustomBar() override;

    TFont *FontValue() const { return m_fontValue.get(); }
    TBarSettings *BarSettings() const { return m_bar.get(); }
    TPKBevel *BevelInner() const { return m_bevelInner.get(); }
    TPKBevel *BevelOuter() const { return m_bevelOuter.get(); }
    TPKBevel *BevelValue() const { return m_bevelValue.get(); }
    qint64 Options() const { return m_options; }
    // Without opOverflow the marks stop blinking; with it they blink while out of range.
    void SetOptions(qint64 options);
    InstrumentBinding &binding() const { return *m_binding; }

    bool vertical() const { return m_vertical; }
    const Gauges::BarGeometry &geometry() const { return m_geometry; }
    TColor lowMarkColor() const { return m_lowMark; }
    TColor highMarkColor() const { return m_highMark; }

    void Loaded() override;

protected:
    explicit TPKCustomBar(bool vertical);

    void layout() override;
    void paintAll(QPainter &painter) override;
    void valueChanged() override;
    void overflowHook(int permille) override;
    void flashMessage(qint32 counter, qint32 phase) override;
    InstrumentBinding *instrumentBinding() const override { return m_binding.get(); }

private:
    bool has(Option option) const { return m_options & (qint64(1) << option); }
    Gauges::Parts parts() const;
    void paintMoving(QPainter &painter);
    void paintMarks(QPainter &painter);
    void showMarks(TColor low, TColor high);

    // The parameter: owned with its data link, published as the instrument's address.
    TBoundSource<TKivoParam> m_bound{this};
    bool m_vertical;
    std::unique_ptr<TFont> m_fontValue;
    std::unique_ptr<TBarSettings> m_bar;
    std::unique_ptr<TPKBevel> m_bevelInner;
    std::unique_ptr<TPKBevel> m_bevelOuter;
    std::unique_ptr<TPKBevel> m_bevelValue;
    std::unique_ptr<InstrumentBinding> m_binding;
    qint64 m_options;
    Gauges::TextSizes m_texts;
    Gauges::BarGeometry m_geometry;
    GaugePaint::BarBitmap m_bitmap;
    QFont m_namesFont;
    QFont m_valueFont;
    QFont m_barFont;
    // The colours of the overflow marks as they blink; a full repaint keeps them.
    TColor m_lowMark = clSilver;
    TColor m_highMark = clSilver;
};

// The horizontal bar with value box, names and overflow marks; it sizes itself to its content.
class TPKHBar : public TPKCustomBar
{
    PAGE_CLASS

public:
    TPKHBar();
};

// The vertical bar with value box, names and overflow marks; it sizes itself to its content.
class TPKVBar : public TPKCustomBar
{
    PAGE_CLASS

public:
    TPKVBar();
};
