#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Transform.h"

namespace torvane {

class AudiencePerson;

// Sets off a crowd reaction on a random share of the people under its root.
class AudienceManager final : public platform::engine::Behaviour {
public:
    platform::engine::Transform* rootNode = nullptr;
    std::vector<AudiencePerson*> peopleArray;

    // Each person is affected when a uniform draw in 0..1 is at most `percentAffected`, and
    // takes a uniformly drawn track of `tracks`. With no track to draw from nothing happens.
    void TriggerAnimation(std::span<const std::int32_t> tracks, float percentAffected, bool loop, bool restartIdle);

    // The authoring check: every active person under the root.
    void OnValidate();
};

}  // namespace torvane
