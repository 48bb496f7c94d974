/*
 * Sends a car's race record over the network and reads it back, in one fixed field order that both
 * directions must share. Reading first decodes and checks everything into locals and assigns them
 * only afterwards, so a throw during decoding leaves the record untouched.
 */
#include "simulation/car/RaceCarState.h"

#include <algorithm>

#include "foundation/core/UniqueIdNetExtensions.h"
#include "simulation/WireChecks.h"

namespace torvane {

void RaceCarState::Lapped() const {
    if (!EventLapped.empty()) EventLapped.Invoke(clientId);
}

// The fields before the state take 4+4+4+4+2+4 = 22 bytes and those after it, with both counts,
// 1+4+4+4 = 13. BaseWireSize relies on these sums, so a new field changes it as well as
// Deserialize.
void RaceCarState::Serialize(INetworkWriter& writer) const {
    writer.Write(lap);
    writer.Write(rank);
    writer.Write(lapTime);
    writer.Write(lastLapTime);
    writer.Write(clientId);
    writer.Write(raceProgress);
    state->Serialize(writer);
    writer.Write(finished);
    writer.Write(Energy);
    writer.Write(static_cast<std::int32_t>(AbilitiesCooldown.size()));
    for (float cooldown : AbilitiesCooldown) writer.Write(cooldown);
    writer.Write(static_cast<std::int32_t>(AffectingIds.size()));
    for (const UniqueId& id : AffectingIds) UniqueIdNetExtensions::Write(writer, id);
}

void RaceCarState::Deserialize(INetworkReader& reader) {
    const std::int32_t newLap = reader.ReadInt32();
    const std::int32_t newRank = reader.ReadInt32();
    const float newLapTime = reader.ReadSingle();
    const float newLastLapTime = reader.ReadSingle();
    const std::int16_t newClientId = reader.ReadInt16();
    const float newRaceProgress = reader.ReadSingle();
    const CarState::WireValues newState = CarState::Read(reader);
    const bool newFinished = reader.ReadBoolean();
    const float newEnergy = reader.ReadSingle();
    WireChecks::RequireFinite(WireChecks::AllFinite(newLapTime, newLastLapTime, newRaceProgress, newEnergy), "race car state");

    // With 24 bytes left after this count, 20 can be cooldowns, so at most 5 entries fit. The
    // check comes before the vector is sized from the count.
    const std::int32_t cooldownCount = reader.ReadInt32();
    // The affecting count follows the cooldowns, so it must fit too.
    WireChecks::RequireCount(cooldownCount, 4, reader.Remaining() >= 4 ? reader.Remaining() - 4 : 0, "ability cooldowns");
    std::vector<float> cooldowns(static_cast<std::size_t>(cooldownCount));
    for (float& cooldown : cooldowns) cooldown = reader.ReadSingle();
    for (float cooldown : cooldowns) WireChecks::RequireFinite(WireChecks::IsFinite(cooldown), "race car state");

    const std::int32_t affectingCount = reader.ReadInt32();
    WireChecks::RequireCount(affectingCount, UniqueId::ByteCount, reader.Remaining(), "affecting abilities");
    std::vector<UniqueId> affecting;
    // The swap below hands this vector's storage to the record, so reserving the initial capacity
    // here keeps the room the constructor set aside.
    affecting.reserve(std::max<std::size_t>(InitialAffectingCapacity, static_cast<std::size_t>(affectingCount)));
    for (std::int32_t i = 0; i < affectingCount; ++i) affecting.push_back(UniqueIdNetExtensions::ReadUniqueId(reader));

    lap = newLap;
    rank = newRank;
    lapTime = newLapTime;
    lastLapTime = newLastLapTime;
    clientId = newClientId;
    raceProgress = newRaceProgress;
    // An existing state object is filled in place, so whoever shares the pointer sees the new
    // values; replacing it would cut that link.
    if (!state) state = std::make_shared<CarState>();
    state->Take(newState);
    finished = newFinished;
    Energy = newEnergy;
    if (cooldownCount > 0) {
        AbilitiesCooldown.resize(cooldowns.size());
        std::copy(cooldowns.begin(), cooldowns.end(), AbilitiesCooldown.begin());
    }
    AffectingIds.swap(affecting);
}

}  // namespace torvane
