/*
 * Picks the bus driver: a LibraryDriver built from the text of KIVO_DRIVER when that is non-empty,
 * otherwise the simulated bus.
 */
#include "access/driverfactory.h"

#include "access/librarydriver.h"
#include "access/simulatedbus.h"

std::unique_ptr<BusDriver> createBusDriver()
{
    const QString library = qEnvironmentVariable("KIVO_DRIVER");
    if (!library.isEmpty())
        return std::make_unique<LibraryDriver>(library);
    return std::make_unique<SimulatedBus>();
}
