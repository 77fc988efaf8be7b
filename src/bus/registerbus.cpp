/*
 * Registers the bus model's classes with the page class registry so a page can name them: the bus
 * component, the source base, the 16-bit parameter masks, and the module, text and heat sources.
 */
#include "bus/registerbus.h"

#include "bus/heatsource.h"
#include "bus/kivobus.h"
#include "bus/kivosource.h"
#include "bus/modulesource.h"
#include "bus/moduletext.h"
#include "bus/parammask.h"
#include "page/registry.h"

void registerBusClasses(ClassRegistry &registry)
{
    registry.registerClass<TKivoBus>();
    registry.registerClass<TKivoSource>();
    registry.registerClass<TParamMask>();
    registry.registerClass<TParamBitMask>();
    registry.registerClass<TKivoModule>();
    registry.registerClass<TKivoText>();
    registry.registerClass<TKivoHeat>();
}
