/*
 * Adds the seven supervision component classes to the given class registry, one registerClass call
 * per class, and keeps no state of its own.
 */
#include "supervision/registersupervision.h"

#include "page/registry.h"
#include "supervision/kivolarm.h"
#include "supervision/kivologg.h"
#include "supervision/kivotimechannel.h"
#include "supervision/pkcommand.h"
#include "supervision/pklog.h"
#include "supervision/pktimer.h"
#include "supervision/revuzav.h"

void registerSupervisionClasses(ClassRegistry &registry)
{
    registry.registerClass<TREVUzav>();
    registry.registerClass<TKivoLarm>();
    registry.registerClass<TPKLog>();
    registry.registerClass<TKivoLogg>();
    registry.registerClass<TPKTimer>();
    registry.registerClass<TKivoTimeChannel>();
    registry.registerClass<TPKCommand>();
}
