#include "bus/registerbus.h"

#include "bus/kivobus.h"
#include "bus/kivosource.h"
#include "bus/parammask.h"
#include "page/registry.h"

void registerBusClasses(ClassRegistry &registry)
{
    registry.registerClass<TKivoBus>();
    registry.registerClass<TKivoSource>();
    registry.registerClass<TParamMask>();
    registry.registerClass<TParamBitMask>();
}
