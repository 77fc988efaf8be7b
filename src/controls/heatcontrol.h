#pragma once

#include "bus/heatsource.h"
#include "controls/moduleedit.h"

// A read-only field with one quantity of a heat meter (TKivoHeat), "Silent" while the meter
// gives no telegram of its type; double click or Enter make the module fetch the telegram
// again.
class TPKHeat : public TPKModuleEdit
{
    PAGE_CLASS

public:
    TPKHeat();

    TKivoHeat &source() const { return static_cast<TKivoHeat &>(moduleSource()); }

    TKvHeatMeterType HeatMeterType() const { return source().HeatMeterType(); }
    void SetHeatMeterType(TKvHeatMeterType type) { source().SetHeatMeterType(type); }
    TKvHeatDataType HeatDataType() const { return source().HeatDataType(); }
    void SetHeatDataType(TKvHeatDataType type) { source().SetHeatDataType(type); }

protected:
    void transfer() override;
    quint16 transferError() const override { return source().TextError(); }
    QString sourceText() const override { return source().DisplayText(); }
};
