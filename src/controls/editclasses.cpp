#include "controls/registercontrols.h"

#include "page/registry.h"

void registerEditClasses(ClassRegistry &)
{
}
