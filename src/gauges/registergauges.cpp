/*
 * Adds the gauge classes and the two flash components to the class registry, with one
 * registerClass call per type. A class must appear in this list for this function to register it,
 * and adding a new gauge means adding a line here.
 */
#include "gauges/registergauges.h"

#include "gauges/gaflash.h"
#include "gauges/pkbar.h"
#include "gauges/pkclock.h"
#include "gauges/pkdial.h"
#include "gauges/pkline.h"
#include "gauges/pkmeter.h"
#include "gauges/pkrmeter.h"
#include "gauges/pkslider.h"
#include "gauges/pktank.h"
#include "gauges/pktrend.h"
#include "gauges/pkvalue.h"
#include "page/registry.h"

void registerGaugeClasses(ClassRegistry &registry)
{
    registry.registerClass<TGaFlash>();
    registry.registerClass<TGaFlashTimer>();
    registry.registerClass<TPKValue>();
    registry.registerClass<TPKBar>();
    registry.registerClass<TPKHBar>();
    registry.registerClass<TPKVBar>();
    registry.registerClass<TPKTank>();
    registry.registerClass<TPKClock>();
    registry.registerClass<TLine>();
    registry.registerClass<TPKHMeter>();
    registry.registerClass<TPKVMeter>();
    registry.registerClass<TPK120Meter>();
    registry.registerClass<TPK180Meter>();
    registry.registerClass<TPK270Meter>();
    registry.registerClass<TPKDial>();
    registry.registerClass<TPKVSlider>();
    registry.registerClass<TPKHSlider>();
    registry.registerClass<TPKTrend>();
}
