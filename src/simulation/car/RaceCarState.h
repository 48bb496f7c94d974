#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/INetworkReader.h"
#include "foundation/core/INetworkWriter.h"
#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Event.h"
#include "simulation/car/CarState.h"

namespace torvane {

// One car's standing in the race with its simulated state. The state is held by reference: on
// the server and offline the race controller points it at the car's own current state.
struct RaceCarState {
    // Without cooldowns and affecting ids; each cooldown adds 4 bytes, each id 16.
    static constexpr std::size_t BaseWireSize = 22 + CarState::WireSize + 13;
    static constexpr std::size_t InitialAffectingCapacity = 24;

    std::int32_t lap = -1;
    std::int32_t rank = 0;
    float lapTime = 0.0f;
    float lastLapTime = 0.0f;
    std::int16_t clientId = 0;  // the car's id in the match
    float raceProgress = 0.0f;
    bool finished = false;
    float Energy = 0.0f;  // 0 to 1
    // One entry per ability of the car; empty until first filled.
    std::vector<float> AbilitiesCooldown;
    std::vector<UniqueId> AffectingIds;
    std::shared_ptr<CarState> state = std::make_shared<CarState>();

    // Local only, never sent.
    std::string name;
    bool isBot = false;
    UniqueId flagId;
    UniqueId profileImageId;
    bool collided = false;

    platform::engine::Event<std::int16_t> EventLapped;

    RaceCarState() { AffectingIds.reserve(InitialAffectingCapacity); }

    // Raises EventLapped with the client id.
    void Lapped() const;

    void Serialize(INetworkWriter& writer) const;
    // Fills the record in place: the state is read into the existing state object; a non-zero
    // cooldown count sizes the cooldown array to it; a zero count leaves the array as it was;
    // the affecting ids are replaced. Counts are bounded by the bytes left in the payload.
    // A count that does not fit or a value that is not finite throws FormatException and
    // leaves the record as it was.
    void Deserialize(INetworkReader& reader);
};

}  // namespace torvane
