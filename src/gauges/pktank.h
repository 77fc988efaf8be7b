#pragma once

#include "gauges/analoggcontrol.h"
#include "gauges/instrumentbinding.h"
#include "gauges/tanksettings.h"

// A vessel that fills with the liquid colour up to the level of its parameter. Outside its
// shape the parent shows through.
class TPKTank : public TGaAnalogGControl3
{
    PAGE_CLASS

public:
    TPKTank();
    ~TPKTank() override;

    TTankSettings *TankSettings() const { return m_tank.get(); }
    InstrumentBinding &binding() const { return *m_binding; }

    void Loaded() override;

protected:
    void layout() override;
    void paintAll(QPainter &painter) override;
    void valueChanged() override;
    InstrumentBinding *instrumentBinding() const override { return m_binding.get(); }

private:
    // The empty and the full vessel, each with its outline and clipped to its shape.
    void prepareVessels();
    // The rows from the top down to the liquid from the empty vessel, the rest from the full
    // one.
    void paintLevel(QPainter &painter, const QRect &rows);

    // The parameter: owned with its data link, published as the instrument's address.
    TBoundSource<TKivoParam> m_bound{this};
    std::unique_ptr<TTankSettings> m_tank;
    std::unique_ptr<InstrumentBinding> m_binding;
    Gauges::TankShape m_shape;
    QImage m_empty;
    QImage m_full;
    TColor m_fullColor = clNone;
    int m_liquidTop = -1;
};
