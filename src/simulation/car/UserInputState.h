#pragma once

#include "simulation/car/CarState.h"
#include "simulation/car/UserInput.h"

namespace torvane {

// A predicted input with the state it produced, kept for reconciliation.
struct UserInputState {
    UserInput Input;
    CarState State;
};

}  // namespace torvane
