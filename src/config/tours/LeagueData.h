/*
 * Keeps a league's id and picture apart from its tuning, which comes later through ReceiveData as
 * a shared read-only record. Until that call Info is null, so a caller tests it before reading a
 * figure.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/json/JsonMapFwd.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// A league record; present in the build and wired to nothing.
class LeagueData : public IUniquelyIdentified {
public:
    // Its members are public, so the JSON mapping needs no friend declaration here, unlike the
    // outer class.
    struct LeagueInfo {
        std::int32_t _league = 0;
        std::int32_t _requiredElo = 0;
        std::int32_t _demotedElo = 0;
        std::int32_t _victoryRewardSoft = 0;
        std::vector<UniqueId> _visibleChests;
        UniqueId _seasonResetChest;
        std::int32_t _respawnCooldownSeconds = 0;
        std::int32_t _respawnCostHC = 0;

        std::int32_t League() const { return _league; }
        std::int32_t RequiredElo() const { return _requiredElo; }
        std::int32_t DemotedElo() const { return _demotedElo; }
        std::int32_t VictoryRewardSoft() const { return _victoryRewardSoft; }
        const std::vector<UniqueId>& VisibleChests() const { return _visibleChests; }
        const UniqueId& SeasonResetChest() const { return _seasonResetChest; }
        std::int32_t RespawnCooldownSeconds() const { return _respawnCooldownSeconds; }
        std::int32_t RespawnCostHC() const { return _respawnCostHC; }
    };

    UniqueId GetUniqueId() const override { return _id; }
    const std::string& PictureBody() const { return _pictureBody; }
    // Returns a reference to the member itself; a caller that must outlast the next ReceiveData
    // copies the pointer first.
    const std::shared_ptr<const LeagueInfo>& Info() const { return _info; }
    // Replaces the whole record at once and never merges. Holders of the earlier pointer keep the
    // old figures, and passing null takes the tuning away.
    void ReceiveData(std::shared_ptr<const LeagueInfo> data) { _info = std::move(data); }

private:
    friend struct JsonMap<LeagueData>;

    UniqueId _id;
    std::string _pictureBody;
    std::shared_ptr<const LeagueInfo> _info;
};

}  // namespace torvane
