/*
 * Holds one league's identity, its optional picture and the entry it receives from the "League"
 * file, along with the JSON table for that entry. The id and picture are given at construction;
 * the entry arrives later through ReceiveData and is read through Config(). GetUniqueId is the key
 * by which an asset and its entry are matched.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "config/json/JsonMapping.h"
#include "foundation/core/UniqueId.h"
#include "platform/ui/Sprite.h"

namespace torvane::ConfigInjection::Test {

// The configuration-injection sample's authored league asset; the "League" file, keyed by
// league id, gives each asset the entry of its id.
class LeagueData final : public IUniquelyIdentified {
public:
    // One entry of the file; outside code has read access only, as the members are written through
    // JsonMap.
    class LeagueInfo {
    public:
        std::int32_t League() const { return _league; }
        std::int32_t RequiredElo() const { return _requiredElo; }
        std::int32_t DemotedElo() const { return _demotedElo; }
        std::int32_t VictoryRewardSoft() const { return _victoryRewardSoft; }
        const std::vector<UniqueId>& VisibleChests() const { return _visibleChests; }
        // Refers into this entry, so it is valid as long as the LeagueInfo lives; hold the shared
        // pointer from Config() while using it.
        const UniqueId& SeasonResetChest() const { return _seasonResetChest; }
        std::int32_t RespawnCooldownSeconds() const { return _respawnCooldownSeconds; }
        std::int32_t RespawnCostHC() const { return _respawnCostHC; }

    private:
        // Lets Fields() name the private members.
        friend struct JsonMap<LeagueInfo>;

        std::int32_t _league = 0;
        std::int32_t _requiredElo = 0;
        std::int32_t _demotedElo = 0;
        std::int32_t _victoryRewardSoft = 0;
        std::vector<UniqueId> _visibleChests;
        UniqueId _seasonResetChest;
        std::int32_t _respawnCooldownSeconds = 0;
        std::int32_t _respawnCostHC = 0;
    };

    // The picture may be left out, as the headless sample does, and PictureBody() is then null.
    explicit LeagueData(UniqueId id, std::shared_ptr<const platform::ui::Sprite> pictureBody = nullptr)
        : _id(id), _pictureBody(std::move(pictureBody)) {}

    UniqueId GetUniqueId() const override { return _id; }
    const std::shared_ptr<const platform::ui::Sprite>& PictureBody() const { return _pictureBody; }
    // Null until an entry has been received; PrintLeague prints "no entry" in that case.
    const std::shared_ptr<const LeagueInfo>& Config() const { return _config; }
    // Swaps in a complete new entry and leaves the id and picture as they are.
    void ReceiveData(std::shared_ptr<const LeagueInfo> info) { _config = std::move(info); }

private:
    UniqueId _id;
    std::shared_ptr<const platform::ui::Sprite> _pictureBody;
    std::shared_ptr<const LeagueInfo> _config;
};

}  // namespace torvane::ConfigInjection::Test

// Must be declared before the first use of JsonMap with LeagueInfo.
template <>
struct torvane::JsonMap<torvane::ConfigInjection::Test::LeagueData::LeagueInfo> {
    using T = torvane::ConfigInjection::Test::LeagueData::LeagueInfo;
    // Pairs each JSON key with its member; renaming a key here changes what the file must contain.
    static constexpr auto Fields() {
        return std::tuple{Field("league", &T::_league),
                          Field("requiredElo", &T::_requiredElo),
                          Field("demotedElo", &T::_demotedElo),
                          Field("victoryRewardSoft", &T::_victoryRewardSoft),
                          Field("visibleChests", &T::_visibleChests),
                          Field("seasonResetChest", &T::_seasonResetChest),
                          Field("respawnCooldownSeconds", &T::_respawnCooldownSeconds),
                          Field("respawnCostHC", &T::_respawnCostHC)};
    }
};
