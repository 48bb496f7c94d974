#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/core/IMessageBase.h"
#include "foundation/core/UniqueId.h"
#include "net/messages/MatchProfile.h"
#include "platform/engine/math/Vector3.h"
#include "race/RaceState.h"

namespace torvane {

// The gameplay message bodies. Each writes its fields in wire order and reads them back into
// itself; a receiver reads into a freshly made record.

struct NullMessage final : IMessageBase {
    void Serialize(INetworkWriter&) const override {}
    void Deserialize(INetworkReader&) override {}
};

struct ConnectionErrorMessage final : IMessageBase {
    std::int32_t Code = 0;
    std::string Message;

    ConnectionErrorMessage() = default;
    ConnectionErrorMessage(std::int32_t code, std::string message) : Code(code), Message(std::move(message)) {}

    void Serialize(INetworkWriter& writer) const override;
    void Deserialize(INetworkReader& reader) override;
};

struct RequestJoinMatchMessage final : IMessageBase {
    UniqueId MatchId;
    UniqueId PublicId;
    // None goes on the wire as the null string, as the client sends it.
    std::optional<std::string> PlayerName;
    UniqueId SelectedCar;

    void Serialize(INetworkWriter& writer) const override;
    void Deserialize(INetworkReader& reader) override;
};

struct PrepareMatchMessage final : IMessageBase {
    UniqueId trackId;
    float ServerTime = 0.0f;

    void Serialize(INetworkWriter& writer) const override;
    void Deserialize(INetworkReader& reader) override;
};

struct JoinedMatchMessage final : IMessageBase {
    std::shared_ptr<MatchProfile> Profile = std::make_shared<MatchProfile>();
    std::int16_t ClientId = 0;
    std::int32_t SpawnSlot = 0;

    // Wire order: profile, spawn slot, client id.
    void Serialize(INetworkWriter& writer) const override;
    void Deserialize(INetworkReader& reader) override;
};

struct LeftMatchMessage final : IMessageBase {
    std::int16_t ClientId = 0;

    void Serialize(INetworkWriter& writer) const override;
    void Deserialize(INetworkReader& reader) override;
};

struct GameStateMessage final : IMessageBase {
    // The most cars and abilities a race has: a state claiming more is refused.
    static constexpr std::size_t MaxCars = 8;
    static constexpr std::size_t MaxAbilities = 3;

    // The object itself, not a copy, when made from an existing state.
    std::shared_ptr<torvane::RaceState> RaceState = std::make_shared<torvane::RaceState>();

    GameStateMessage() = default;
    explicit GameStateMessage(std::shared_ptr<torvane::RaceState> state) : RaceState(std::move(state)) {}

    void Serialize(INetworkWriter& writer) const override;
    void Deserialize(INetworkReader& reader) override;
};

struct CountdownMessage final : IMessageBase {
    float StartTime = 0.0f;

    void Serialize(INetworkWriter& writer) const override;
    void Deserialize(INetworkReader& reader) override;
};

struct SyncTimeMessage final : IMessageBase {
    float ClientTime = 0.0f;
    float ServerTime = 0.0f;

    SyncTimeMessage() = default;
    SyncTimeMessage(float clientTime, float serverTime) : ClientTime(clientTime), ServerTime(serverTime) {}

    void Serialize(INetworkWriter& writer) const override;
    void Deserialize(INetworkReader& reader) override;
};

struct EmojiMessage final : IMessageBase {
    std::int32_t EmojiId = 0;
    std::int16_t ClientID = 0;

    void Serialize(INetworkWriter& writer) const override;
    void Deserialize(INetworkReader& reader) override;
};

struct UseAbilityMessage final : IMessageBase {
    std::int32_t AbilityIndex = 0;
    std::int16_t netId = 0;
    float netTime = 0.0f;
    std::int16_t owner = 0;
    platform::engine::Vector3 position;

    void Serialize(INetworkWriter& writer) const override;
    void Deserialize(INetworkReader& reader) override;
};

struct DestroyAbilityMessage final : IMessageBase {
    std::int16_t netId = 0;

    void Serialize(INetworkWriter& writer) const override;
    void Deserialize(INetworkReader& reader) override;
};

}  // namespace torvane
