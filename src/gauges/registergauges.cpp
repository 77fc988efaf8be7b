#include "gauges/registergauges.h"

#include "gauges/gaflash.h"
#include "gauges/pkbar.h"
#include "gauges/pkclock.h"
#include "gauges/pkline.h"
#include "gauges/pkslider.h"
#include "gauges/pktank.h"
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
    registry.registerClass<TPKVSlider>();
    registry.registerClass<TPKHSlider>();
}
