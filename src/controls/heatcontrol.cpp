/*
 * Publishes TPKHeat's page properties and builds the field over a TKivoHeat source it creates
 * itself. The meter type and data type are kept on that source. An operator's request refreshes
 * the meter, and the base edit then reads the source's error word and display text.
 */
#include "controls/heatcontrol.h"

#include "toolkit/publish.h"

const ClassInfo &TPKHeat::staticClassInfo()
{
    using C = TPKHeat;
    static const ClassInfo info = [] {
        ClassBuilder<C, TPKModuleEdit> b("TPKHeat");
        publishEach(b, {"KivoBus", "StationAddress", "GroupAddress", "MainAddress"});
        // These setters only pass through to the source, so the page value and the source's value
        // cannot differ.
        b.enumeration("HeatMeterType", heatMeterTypeEnum(), &C::HeatMeterType,
                      &C::SetHeatMeterType);
        b.enumeration("HeatDataType", heatDataTypeEnum(), &C::HeatDataType, &C::SetHeatDataType);
        b.publish("SilentColor");
        publishEach(b, {"Caption", "Color", "Ctl3D", "Enabled", "Font"});
        publishParentColorToVisible(b);
        return b.build();
    }();
    return info;
}

TPKHeat::TPKHeat()
    : TPKModuleEdit(std::make_unique<TKivoHeat>())
{
    SetReadOnly(true);
    SetHeatMeterType(hmt820);
    SetHeatDataType(TKvHeatDataType::Energy);
}

void TPKHeat::transfer()
{
    source().RefreshMeter();
}
