#pragma once

#include "simulation/UserInput.h"
#include "simulation/car/CarState.h"

namespace torvane {

// A predicted input with the state it produced, kept for reconciliation.
struct UserInputState {
    UserInput Input;
    CarState State;
};

}  // namespace torvane
