#pragma once

#include "simulation/car/CarState.h"
#include "simulation/UserInput.h"

namespace torvane {

// A predicted input with the state it produced, kept for reconciliation.
struct UserInputState {
    UserInput Input;
    CarState State;
};

}  // namespace torvane
