#include "app/pageclasses.h"

#include "app/kivoform.h"
#include "page/registry.h"
#include "toolkit/registertoolkit.h"

void registerPageClasses(ClassRegistry &registry)
{
    registry.registerClass<TKIVOForm>();
    registerToolkitClasses(registry);
}

void registerPageClasses()
{
    registerPageClasses(ClassRegistry::instance());
}
