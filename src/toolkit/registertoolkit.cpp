#include "toolkit/registertoolkit.h"

#include "page/registry.h"
#include "toolkit/container.h"
#include "toolkit/menus.h"

void registerToolkitClasses(ClassRegistry &registry)
{
    registry.registerClass<TContainer>();
    registry.registerClass<TMainMenu>();
    registry.registerClass<TPopupMenu>();
    registry.registerClass<TMenuItem>();
}
