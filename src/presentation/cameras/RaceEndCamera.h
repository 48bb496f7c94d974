#pragma once

#include <cstdint>

#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/services/RandomGenerator.h"

namespace torvane {

class ICar;

// Films the car after the local finish: puts the camera beside the track a little ahead of
// the car, turns to keep the car in view, and jumps to a new spot every few seconds. It does
// nothing once its camera, car or target is gone.
class RaceEndCamera {
public:
    static constexpr float MetersAhead = 20.0f;
    static constexpr float SideOffset = 8.0f;
    static constexpr float Height = 5.0f;
    static constexpr float TurnRate = 12.0f;  // per second

    RaceEndCamera(platform::engine::Transform& camera, float timeTillPositionChanges, ICar& car, platform::engine::Transform& target,
                  std::uint32_t seed = 1);

    // Places the camera and resets the timer; once, right after construction.
    void Begin();
    void Step(float deltaTime);

private:
    void UpdateCameraPosition();
    bool Alive() const;

    platform::engine::Ref<platform::engine::Transform> _cam;
    platform::engine::Ref<ICar> _car;
    float _timeTillPositionChanges;
    float _timeInSamePosition = 0.0f;
    platform::engine::Ref<platform::engine::Transform> _target;
    platform::engine::RandomGenerator _random;
};

}  // namespace torvane
