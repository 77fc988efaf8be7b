#include "controls/heatcontrol.h"
#include "controls/heatsource.h"
#include "controls/modulecontrols.h"
#include "controls/moduletext.h"
#include "controls/registercontrols.h"
#include "controls/textcontrol.h"
#include "page/registry.h"

void registerModuleClasses(ClassRegistry &registry)
{
    registry.registerClass<TKivoModule>();
    registry.registerClass<TKivoText>();
    registry.registerClass<TKivoHeat>();
    registry.registerClass<TPKSilentModule>();
    registry.registerClass<TPKVersion>();
    registry.registerClass<TPKText>();
    registry.registerClass<TPKHeat>();
}
