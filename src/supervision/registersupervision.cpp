#include "supervision/registersupervision.h"

#include "page/registry.h"
#include "supervision/kivolarm.h"
#include "supervision/revuzav.h"

void registerSupervisionClasses(ClassRegistry &registry)
{
    registry.registerClass<TREVUzav>();
    registry.registerClass<TKivoLarm>();
}
