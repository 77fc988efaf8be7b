// A driver library that lacks most of the interface, for the library driver's refusal.

#include "access/kivodriver.h"

extern "C" {

int32_t DriverVersion(void)
{
    return KIVO_DRIVER_VERSION;
}

int32_t DriverOpenPort(const char *, int32_t)
{
    return 1;
}

} // extern "C"
