#pragma once

#include "access/busdriver.h"

#include <memory>

// The bus driver of this run: the driver library named by $KIVO_DRIVER when that is set,
// otherwise the simulated bus.
std::unique_ptr<BusDriver> createBusDriver();
