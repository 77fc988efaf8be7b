#pragma once

#include "gauges/analoggcontrol.h"
#include "gauges/gaugelayout.h"
#include "gauges/instrumentbinding.h"
#include "gauges/pkbevel.h"
#include "gauges/scalesettings.h"

#include <QFont>
#include <QImage>
#include <QPolygon>

// What the instruments with a scale and a pointer or needle share: the parts their Options
// switch on (each class numbers its elements its own way), the scale, the bevels and the
// binding that colours the pointer.
class TPKCustomMeter : public TGaAnalogGControl4
{
    PAGE_CLASS

public:
    enum class Part
    {
        BevelInner,
        BevelOuter,
        Value,
        Name1,
        Name2,
        Overflow,
        Sector,
        Unit
    };

    ~TPKCustomMeter() override;

    TFont *FontUnit() const { return m_fontUnit.get(); }
    TFont *FontValue() const { return m_fontValue.get(); }
    TPKBevel *BevelInner() const { return m_bevelInner.get(); }
    TPKBevel *BevelOuter() const { return m_bevelOuter.get(); }
    TPKBevel *BevelValue() const { return m_bevelValue.get(); }
    TScaleSettings *ScaleSettings() const { return m_scale.get(); }
    qint64 Options() const { return m_options; }
    void SetOptions(qint64 options);
    InstrumentBinding &binding() const { return *m_binding; }

    bool has(Part part) const;
    // The colour the pointer or needle shows now (the pointer colour or a flash colour).
    TColor markColor() const { return m_markColor; }

    void Loaded() override;

protected:
    TPKCustomMeter(QList<Part> elements, QSize size);

    template<class C, class B>
    static void publish(ClassBuilder<C, B> &b, const EnumInfo &options, bool fontUnit,
                        bool valueBox);

    void overflowHook(int permille) override;
    void flashMessage(qint32 counter, qint32 phase) override;
    InstrumentBinding *instrumentBinding() const override { return m_binding.get(); }

    // Draws the moving part again in the mark colour (forced: also when it did not move).
    virtual void redrawMark(bool forced) = 0;

    // Outer bevel, names at the bottom, inner bevel; what is left. paintFrames paints them.
    QRect frames(QSize client, Gauges::BoxGeometry &g) const;
    void paintFrames(QPainter &painter, const Gauges::BoxGeometry &g) const;
    void measureNames();

    // The parameter: owned with its data link, published as the instrument's address.
    TBoundSource<TKivoParam> m_bound{this};
    QList<Part> m_elements;
    std::unique_ptr<TFont> m_fontUnit;
    std::unique_ptr<TFont> m_fontValue;
    std::unique_ptr<TPKBevel> m_bevelInner;
    std::unique_ptr<TPKBevel> m_bevelOuter;
    std::unique_ptr<TPKBevel> m_bevelValue;
    std::unique_ptr<TScaleSettings> m_scale;
    std::unique_ptr<InstrumentBinding> m_binding;
    qint64 m_options;
    QFont m_namesFont;
    QFont m_labelFont;
    QSize m_name1;
    QSize m_name2;
    TColor m_markColor = clLime;
};

template<class C, class B>
inline void TPKCustomMeter::publish(ClassBuilder<C, B> &b, const EnumInfo &options, bool fontUnit,
                                    bool valueBox)
{
    b.publish("Font");
    if (fontUnit)
        b.object("FontUnit", &C::FontUnit);
    if (valueBox)
        b.object("FontValue", &C::FontValue);
    b.object("BevelInner", &C::BevelInner);
    b.object("BevelOuter", &C::BevelOuter);
    if (valueBox)
        b.object("BevelValue", &C::BevelValue);
    b.object("ScaleSettings", &C::ScaleSettings);
    b.set("Options", options, &C::Options, &C::SetOptions);
    instrumentAddress(bindingProperties(b, &TPKCustomMeter::m_bound), false);
    bindingMapping(b, &C::binding, true);
    bindingColors(b, &C::binding, false);
    b.publishNoDefault("ShowHint");
}

// A triangular pointer moving along a horizontal or vertical scale; the vertical meter has a
// value box. Both size themselves to their content.
class TPKLinearMeter : public TPKCustomMeter
{
    PAGE_CLASS

public:
    ~TPKLinearMeter() override;

    bool vertical() const { return m_vertical; }
    QRect strip() const { return m_strip; }
    QRect scaleRect() const { return m_scaleRect; }
    // The pointer triangle where it was drawn last, in the control.
    QPolygon pointer() const { return m_pointer; }
    const Gauges::BoxGeometry &box() const { return m_box; }

protected:
    TPKLinearMeter(bool vertical, QList<Part> elements, QSize size);

    void layout() override;
    void paintAll(QPainter &painter) override;
    void valueChanged() override;
    void redrawMark(bool forced) override;

private:
    void paintPointer(QPainter &painter);

    bool m_vertical;
    Gauges::BoxGeometry m_box;
    Gauges::TextSizes m_texts;
    QFont m_unitFont;
    QFont m_valueFont;
    QRect m_scaleRect;
    QRect m_strip;
    int m_base = 0;
    QPoint m_unitAt;
    bool m_unitAbove = false;
    QImage m_background;
    int m_lastPos = -1;
    QPolygon m_pointer;
};

class TPKHMeter : public TPKLinearMeter
{
    PAGE_CLASS

public:
    TPKHMeter();
};

class TPKVMeter : public TPKLinearMeter
{
    PAGE_CLASS

public:
    TPKVMeter();
};
