/*
 * Registers the edit classes, then the module classes, into one registry.
 */
#include "controls/registercontrols.h"

void registerControlClasses(ClassRegistry &registry)
{
    registerEditClasses(registry);
    registerModuleClasses(registry);
}
