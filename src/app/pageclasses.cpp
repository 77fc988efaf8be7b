/*
 * Registers the page form class and then each area's page classes with one class registry; the
 * overload without arguments uses the process-wide registry instance.
 */
#include "app/pageclasses.h"

#include "app/kivoform.h"
#include "bus/registerbus.h"
#include "controls/registercontrols.h"
#include "gauges/registergauges.h"
#include "page/registry.h"
#include "supervision/registersupervision.h"
#include "toolkit/registertoolkit.h"

void registerPageClasses(ClassRegistry &registry)
{
    registry.registerClass<TKIVOForm>();
    registerToolkitClasses(registry);
    registerBusClasses(registry);
    registerControlClasses(registry);
    registerGaugeClasses(registry);
    registerSupervisionClasses(registry);
}

void registerPageClasses()
{
    registerPageClasses(ClassRegistry::instance());
}
