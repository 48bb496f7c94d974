#pragma once

#include <memory>
#include <span>

#include "driving/abilities/ACarVisual.h"
#include "platform/engine/core/Event.h"
#include "simulation/physics/PhysicsModifierData.h"

namespace torvane {

class ICar;
class IGameCameraController;

// What a race controller binds and hears of the visual that shows one of its cars. The
// presentation's CarVisual is the one implementation; a program that never registers it (the
// server, the race's own tests) races without visuals.
class ICarVisual : public ACarVisual {
public:
    // The component type name of the visual in car visual templates.
    static constexpr const char* TypeName = "CarVisual";

    // Binds the visual once, right after its template was instantiated. localPlayer shows the
    // speed lines; the race controllers pass false for every car.
    virtual void Init(ICar& car, std::span<const std::shared_ptr<const PhysicsModifierData>> surfaces, bool localPlayer,
                      IGameCameraController* cameraController) = 0;
    virtual void TurnOffSpeedlines() = 0;

    // The seconds spent in the air, on landing.
    platform::engine::Event<float> EventGrounded;
    // Each frame the car drifts on the ground: the frame's seconds.
    platform::engine::Event<float> EventDrifted;
    // Each frame: its seconds and the car's surface id (never negative).
    platform::engine::Event<float, int> EventOnSurface;
};

}  // namespace torvane
