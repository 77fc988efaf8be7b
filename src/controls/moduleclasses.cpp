/*
 * Registers TPKSilentModule, TPKVersion, TPKText and TPKHeat with the given class registry, one
 * call per class.
 */
#include "controls/heatcontrol.h"
#include "controls/modulecontrols.h"
#include "controls/registercontrols.h"
#include "controls/textcontrol.h"
#include "page/registry.h"

void registerModuleClasses(ClassRegistry &registry)
{
    registry.registerClass<TPKSilentModule>();
    registry.registerClass<TPKVersion>();
    registry.registerClass<TPKText>();
    registry.registerClass<TPKHeat>();
}
