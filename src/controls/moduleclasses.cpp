#include "controls/registercontrols.h"

#include "page/registry.h"

void registerModuleClasses(ClassRegistry &)
{
}
