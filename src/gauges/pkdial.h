#pragma once

#include "gauges/analogccontrol.h"
#include "gauges/gaugelayout.h"
#include "gauges/instrumentbinding.h"
#include "gauges/pkbevel.h"
#include "gauges/scalegeometry.h"
#include "gauges/scalesettings.h"

#include <QFont>
#include <QImage>

// A round knob over a 270-degree scale that the operator turns (mouse or keys) to write its
// parameter; the knob moves on a saved picture of the face. The dead zone at the bottom maps to
// the nearer end. It keeps the size the page gives it.
class TPKDial : public TGaAnalogCControl
{
    PAGE_CLASS

public:
    enum Option
    {
        opBevelOuter,
        opValue,
        opName1,
        opName2,
        opScale,
        opScaleText
    };

    TPKDial();
    ~TPKDial() override;

    TPKBevel *BevelOuter() const { return m_bevelOuter.get(); }
    TPKBevel *BevelValue() const { return m_bevelValue.get(); }
    TPKBevel *BevelDial() const { return m_bevelDial.get(); }
    TFont *FontValue() const { return m_fontValue.get(); }
    TScaleSettings *ScaleSettings() const { return m_scale.get(); }
    qint64 Options() const { return m_options; }
    void SetOptions(qint64 options);
    InstrumentBinding &binding() const { return *m_binding; }

    // The dial rectangle (the face) and the knob's centre in the control.
    QRect dialRect() const { return m_dial; }
    QPoint knobCentre() const;
    int knobRadius() const { return m_radius; }
    bool hasFace() const { return !m_face.isNull(); }

    void Loaded() override;

protected:
    void layout() override;
    void paintAll(QPainter &painter) override;
    void valueChanged() override;
    void userStep() override;
    void slideToPoint(QPoint position) override;
    InstrumentBinding *instrumentBinding() const override { return m_binding.get(); }

private:
    bool has(Option option) const { return m_options & (qint64(1) << option); }
    void paintKnob(QPainter &painter);
    void setDialColor(TColor color);

    // The parameter: owned with its data link, published as the instrument's address.
    TBoundSource<TKivoParam> m_bound{this};
    std::unique_ptr<TPKBevel> m_bevelOuter;
    std::unique_ptr<TPKBevel> m_bevelValue;
    std::unique_ptr<TPKBevel> m_bevelDial;
    std::unique_ptr<TFont> m_fontValue;
    std::unique_ptr<TScaleSettings> m_scale;
    std::unique_ptr<InstrumentBinding> m_binding;
    qint64 m_options = 0x3F;
    QFont m_namesFont;
    QFont m_valueFont;
    QFont m_labelFont;
    Gauges::BoxGeometry m_box;
    QPoint m_name1;
    QPoint m_name2;
    Gauges::RoundScale m_round;
    QRect m_dial;
    int m_radius = 2;
    QImage m_face;
};
