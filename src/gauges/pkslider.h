#pragma once

#include "gauges/analogccontrol.h"
#include "gauges/instrumentbinding.h"
#include "gauges/pkbevel.h"
#include "gauges/scalesettings.h"
#include "gauges/sliderlayout.h"

#include <QFont>
#include <QImage>

// What the two sliders share: a knob the operator drags along a trench between two scales, or
// moves with the keys; every step is written to the bound parameter at once, and a value from
// the bus moves the knob without writing.
class TPKCustomSlider : public TGaAnalogCControl
{
    PAGE_CLASS

public:
    ~TPKCustomSlider() override;

    TPKBevel *BevelOuter() const { return m_bevelOuter.get(); }
    TPKBevel *BevelValue() const { return m_bevelValue.get(); }
    TFont *FontValue() const { return m_fontValue.get(); }
    TScaleSettings *ScaleSettings() const { return m_scale.get(); }
    qint32 ButtonSize() const { return m_buttonSize; }
    // Kept within the control's width and at least 18.
    void SetButtonSize(qint32 size);
    TColor ColorTrench() const { return m_colorTrench; }
    void SetColorTrench(TColor color);
    qint64 Options() const { return m_options; }
    void SetOptions(qint64 options);
    InstrumentBinding &binding() const { return *m_binding; }

    bool vertical() const { return m_vertical; }
    const Gauges::SliderGeometry &geometry() const { return m_geometry; }
    // The knob's box in the control.
    QRect knob() const;

    void Loaded() override;

protected:
    explicit TPKCustomSlider(bool vertical);

    // The options by what they show; the two classes number their elements differently.
    enum class Part
    {
        BevelOuter,
        Value,
        Name1,
        Name2,
        ScaleText
    };
    bool has(Part part) const;

    template<class C> static void publish(ClassBuilder<C, TPKCustomSlider> &b);

    // The parameter: owned with its data link, published as the instrument's address.
    TBoundSource<TKivoParam> m_bound{this};

    void layout() override;
    void paintAll(QPainter &painter) override;
    void valueChanged() override;
    void userStep() override;
    void slideToPoint(QPoint position) override;
    InstrumentBinding *instrumentBinding() const override { return m_binding.get(); }

private:
    void paintKnob(QPainter &painter);
    bool m_vertical;
    std::unique_ptr<TPKBevel> m_bevelOuter;
    std::unique_ptr<TPKBevel> m_bevelValue;
    std::unique_ptr<TFont> m_fontValue;
    std::unique_ptr<TScaleSettings> m_scale;
    std::unique_ptr<InstrumentBinding> m_binding;
    qint32 m_buttonSize = 30;
    TColor m_colorTrench = clGreen;
    qint64 m_options = 0;
    Gauges::SliderGeometry m_geometry;
    QFont m_namesFont;
    QFont m_valueFont;
    QFont m_labelFont;
    // The travel strip without the knob, saved by the full paint.
    QImage m_strip;
};

// The vertical slider, with a value box at the top.
class TPKVSlider : public TPKCustomSlider
{
    PAGE_CLASS

public:
    TPKVSlider();

protected:
    void slideToPoint(QPoint position) override;
};

// The horizontal slider; it shows no value text.
class TPKHSlider : public TPKCustomSlider
{
    PAGE_CLASS

public:
    TPKHSlider();
};
