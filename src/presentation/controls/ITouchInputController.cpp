/*
 * Keeps the car given to a panel for its subclasses.
 */
#include "presentation/controls/ITouchInputController.h"

#include "simulation/car/ICar.h"

namespace torvane {

void ITouchInputController::SetDependencies(ICar* car) { _car = car; }

}  // namespace torvane
