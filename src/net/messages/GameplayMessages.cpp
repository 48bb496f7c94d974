/*
 * Turns the gameplay messages into bytes and back. Fields go out without names or tags, so each
 * Deserialize must read the same types in the same order as its Serialize wrote them, and both
 * ends must change together. Nested profiles and race states do their own reading and writing.
 * Several readers collect values in locals or in a new object and assign them once the checks have
 * passed, so a refused payload does not overwrite the old values.
 */
#include "net/messages/GameplayMessages.h"

#include "foundation/core/Exceptions.h"
#include "foundation/core/UniqueIdNetExtensions.h"
#include "simulation/WireChecks.h"

namespace torvane {

void ConnectionErrorMessage::Serialize(INetworkWriter& writer) const {
    writer.Write(Code);
    writer.Write(std::string_view(Message));
}

// Code is assigned last, so if reading the string throws, both fields keep their old values.
void ConnectionErrorMessage::Deserialize(INetworkReader& reader) {
    const std::int32_t code = reader.ReadInt32();
    Message = reader.ReadString();
    Code = code;
}

void RequestJoinMatchMessage::Serialize(INetworkWriter& writer) const {
    UniqueIdNetExtensions::Write(writer, MatchId);
    UniqueIdNetExtensions::Write(writer, PublicId);
    // A default string_view has a null data pointer, while a view of an existing std::string never
    // has one, so an absent name stays distinct from an empty name.
    writer.Write(PlayerName ? std::string_view(*PlayerName) : std::string_view());
    UniqueIdNetExtensions::Write(writer, SelectedCar);
}

void RequestJoinMatchMessage::Deserialize(INetworkReader& reader) {
    MatchId = UniqueIdNetExtensions::ReadUniqueId(reader);
    PublicId = UniqueIdNetExtensions::ReadUniqueId(reader);
    // The reader returns a plain string, so PlayerName holds a value after reading even when the
    // sender had none.
    PlayerName = reader.ReadString();
    SelectedCar = UniqueIdNetExtensions::ReadUniqueId(reader);
}

void PrepareMatchMessage::Serialize(INetworkWriter& writer) const {
    UniqueIdNetExtensions::Write(writer, trackId);
    writer.Write(ServerTime);
}

void PrepareMatchMessage::Deserialize(INetworkReader& reader) {
    trackId = UniqueIdNetExtensions::ReadUniqueId(reader);
    ServerTime = reader.ReadSingle();
    WireChecks::RequireFinite(WireChecks::IsFinite(ServerTime), "match preparation");
}

void JoinedMatchMessage::Serialize(INetworkWriter& writer) const {
    // Profile must not be null; the default member initializer supplies an empty profile.
    Profile->Serialize(writer);
    writer.Write(SpawnSlot);
    writer.Write(ClientId);
}

void JoinedMatchMessage::Deserialize(INetworkReader& reader) {
    // Reads into a new profile, because the old one is held by shared pointer and other holders
    // must not see it change.
    auto profile = std::make_shared<MatchProfile>();
    profile->Deserialize(reader);
    SpawnSlot = reader.ReadInt32();
    ClientId = reader.ReadInt16();
    Profile = std::move(profile);
}

void LeftMatchMessage::Serialize(INetworkWriter& writer) const { writer.Write(ClientId); }

void LeftMatchMessage::Deserialize(INetworkReader& reader) { ClientId = reader.ReadInt16(); }

// The message may share its state with the running race, so what goes out is the state at the time
// of this call. The pointer must be set.
void GameStateMessage::Serialize(INetworkWriter& writer) const { RaceState->Serialize(writer); }

void GameStateMessage::Deserialize(INetworkReader& reader) {
    // The race state bounds its counts by the payload; the race's own limits are checked here.
    auto state = std::make_shared<torvane::RaceState>();
    state->Deserialize(reader);
    // The map may be absent, hence the null test. Exactly 8 cars pass; a ninth is refused.
    if (state->carStates && state->carStates->Count() > MaxCars) throw FormatException("The race state holds more than 8 cars.");
    if (state->carStates) {
        for (const auto& [id, car] : *state->carStates) {
            // Checked for each car on its own: three abilities pass, four throw.
            if (car->AbilitiesCooldown.size() > MaxAbilities) throw FormatException("A car of the race state holds more than 3 abilities.");
        }
    }
    // Lap times are a separate map with a count of its own, so the car check above does not bound
    // them.
    if (state->raceEndLapTimes && state->raceEndLapTimes->Count() > MaxCars) {
        throw FormatException("The race state holds lap times of more than 8 cars.");
    }
    // Reached only when every limit holds; until then the previous state stays in place.
    RaceState = std::move(state);
}

void CountdownMessage::Serialize(INetworkWriter& writer) const { writer.Write(StartTime); }

void CountdownMessage::Deserialize(INetworkReader& reader) {
    const float startTime = reader.ReadSingle();
    // NaN compares false with every number and could slip through later range tests, so it is
    // stopped here, before StartTime is assigned.
    WireChecks::RequireFinite(WireChecks::IsFinite(startTime), "countdown");
    StartTime = startTime;
}

void SyncTimeMessage::Serialize(INetworkWriter& writer) const {
    writer.Write(ClientTime);
    writer.Write(ServerTime);
}

void SyncTimeMessage::Deserialize(INetworkReader& reader) {
    ClientTime = reader.ReadSingle();
    ServerTime = reader.ReadSingle();
}

void EmojiMessage::Serialize(INetworkWriter& writer) const {
    writer.Write(EmojiId);
    writer.Write(ClientID);
}

void EmojiMessage::Deserialize(INetworkReader& reader) {
    EmojiId = reader.ReadInt32();
    ClientID = reader.ReadInt16();
}

void UseAbilityMessage::Serialize(INetworkWriter& writer) const {
    writer.Write(AbilityIndex);
    writer.Write(netId);
    writer.Write(netTime);
    writer.Write(owner);
    writer.Write(position);
}

// All five values are read before any is stored, so the message is never left half old and half
// new.
void UseAbilityMessage::Deserialize(INetworkReader& reader) {
    const std::int32_t abilityIndex = reader.ReadInt32();
    const std::int16_t id = reader.ReadInt16();
    const float time = reader.ReadSingle();
    const std::int16_t ownerId = reader.ReadInt16();
    const platform::engine::Vector3 at = reader.ReadVector3();
    // One check covers the time and the position together.
    WireChecks::RequireFinite(WireChecks::AllFinite(time, at), "ability message");
    AbilityIndex = abilityIndex;
    netId = id;
    netTime = time;
    owner = ownerId;
    position = at;
}

// The id is the whole body, in the same int16 width that UseAbilityMessage uses for its netId.
void DestroyAbilityMessage::Serialize(INetworkWriter& writer) const { writer.Write(netId); }

void DestroyAbilityMessage::Deserialize(INetworkReader& reader) { netId = reader.ReadInt16(); }

}  // namespace torvane
