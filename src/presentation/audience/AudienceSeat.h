#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Color.h"
#include "platform/render/MaterialPropertySet.h"

namespace torvane {

// A seat of a stand, coloured by its sector through its renderer's own "_Color".
class AudienceSeat final : public platform::engine::Behaviour {
public:
    static constexpr const char* kColor = "_Color";

    // Without a mesh renderer on the seat nothing happens.
    void UpdateSeatParams(platform::engine::Color color, platform::render::MaterialPropertySet& block);
};

// Seats grouped under one colour; the outermost sector colours every seat below it.
class AudienceSector final : public platform::engine::Behaviour {
public:
    platform::engine::Color seatColor = platform::engine::Color::White();
    float occupancy = 0.8f;

    void UpdateParams();

protected:
    void Start() override { UpdateParams(); }
};

}  // namespace torvane
