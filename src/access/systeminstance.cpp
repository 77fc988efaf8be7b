/*
 * Keeps one global bus-system pointer, set by setKivoSystem and read by KivoSystem.
 */
#include "access/systeminstance.h"

namespace {
TKivoSystemType *installedSystem = nullptr;
}

TKivoSystemType *KivoSystem()
{
    return installedSystem;
}

void setKivoSystem(TKivoSystemType *system)
{
    installedSystem = system;
}
