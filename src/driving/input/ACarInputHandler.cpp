/*
 * Caches the car component when the handler wakes, for later steps.
 */
#include "driving/input/ACarInputHandler.h"

#include "simulation/car/ICar.h"

namespace torvane {

void ACarInputHandler::Awake() { _car = GetComponent<ICar>(); }

}  // namespace torvane
