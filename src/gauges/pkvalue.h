#pragma once

#include "gauges/analoggcontrol.h"
#include "gauges/gaugelayout.h"
#include "gauges/instrumentbinding.h"
#include "gauges/pkbevel.h"

#include <QFont>

// The value display: the number of a bus parameter in a value box, with the signal's two
// names below and its unit beside. It always sizes itself to its content.
class TPKValue : public TGaAnalogGControl1
{
    PAGE_CLASS

public:
    enum Option
    {
        opBevelInner,
        opBevelOuter,
        opName1,
        opName2,
        opUnit
    };

    TPKValue();
    ~TPKValue() override;

    TFont *FontValue() const { return m_fontValue.get(); }
    TPKBevel *BevelInner() const { return m_bevelInner.get(); }
    TPKBevel *BevelOuter() const { return m_bevelOuter.get(); }
    TPKBevel *BevelValue() const { return m_bevelValue.get(); }
    qint64 Options() const { return m_options; }
    void SetOptions(qint64 options);

    InstrumentBinding &binding() const { return *m_binding; }
    const Gauges::BoxGeometry &geometry() const { return m_geometry; }

    void Loaded() override;

protected:
    void layout() override;
    void paintAll(QPainter &painter) override;
    void valueChanged() override;

    InstrumentBinding *instrumentBinding() const override { return m_binding.get(); }

private:
    bool has(Option option) const { return m_options & (qint64(1) << option); }
    void paintValue(QPainter &painter);

    // The parameter: owned with its data link, published as the instrument's address.
    TBoundSource<TKivoParam> m_bound{this};
    std::unique_ptr<TFont> m_fontValue;
    std::unique_ptr<TPKBevel> m_bevelInner;
    std::unique_ptr<TPKBevel> m_bevelOuter;
    std::unique_ptr<TPKBevel> m_bevelValue;
    std::unique_ptr<InstrumentBinding> m_binding;
    qint64 m_options;
    Gauges::TextSizes m_texts;
    Gauges::BoxGeometry m_geometry;
    QFont m_namesFont;
    QFont m_valueFont;
    // What the value box shows, so that an equal text in the same colour is not drawn again.
    QString m_shownText;
    TColor m_shownColor = clNone;
};
