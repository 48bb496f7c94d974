#pragma once

namespace torvane::SteeringRamp {

// How far a steering ramp that takes seconds (times the sensitivity) from end to end moves in
// deltaTime. No time moves nothing; a zero, negative or broken span swings at once instead of
// filling the ramp with NaN or turning it around.
float Step(float deltaTime, float seconds, float sensitivity);

}  // namespace torvane::SteeringRamp
