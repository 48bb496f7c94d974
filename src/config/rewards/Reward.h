#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "config/json/JsonMapFwd.h"
#include "config/rewards/ProfileRewards.h"
#include "config/store/IReward.h"

namespace torvane {

// A bundle of changes handed over at once by the server (chest contents) and by the
// configuration (store packs). Every part may be absent.
class Reward {
public:
    const std::shared_ptr<CurrencyReward>& Currency() const { return _currency; }
    const std::shared_ptr<QuestPointsReward>& QuestChestPoints() const { return _questChestPoints; }
    const std::shared_ptr<NameChangeReward>& NameChange() const { return _nameChange; }
    const std::shared_ptr<XpReward>& Xp() const { return _xp; }
    const std::optional<std::vector<std::shared_ptr<CarReward>>>& Cards() const { return _cards; }
    const std::optional<std::vector<std::shared_ptr<ChestReward>>>& Chests() const { return _chests; }
    const std::shared_ptr<LoadoutReward>& Loadout() const { return _loadout; }
    const std::shared_ptr<DailyChestUnlockPointsReward>& DailyChestUnlockPoints() const { return _dailyChestUnlockPointsReward; }

    // The present parts in the order currency, quest points, name change, xp, each card, each
    // chest, loadout, daily-chest points; read from the fields as they are now.
    std::vector<std::shared_ptr<Store::IReward>> Rewards() const;

private:
    friend struct JsonMap<Reward>;

    std::shared_ptr<CurrencyReward> _currency;
    std::shared_ptr<QuestPointsReward> _questChestPoints;
    std::shared_ptr<NameChangeReward> _nameChange;
    std::shared_ptr<XpReward> _xp;
    std::optional<std::vector<std::shared_ptr<CarReward>>> _cards;
    std::optional<std::vector<std::shared_ptr<ChestReward>>> _chests;
    std::shared_ptr<LoadoutReward> _loadout;
    std::shared_ptr<DailyChestUnlockPointsReward> _dailyChestUnlockPointsReward;
};

}  // namespace torvane
