/*
 * Flattens the optional parts of a bundle into one list whose entries share the bundle's own
 * objects, so the caller gets no copies.
 */
#include "config/rewards/Reward.h"

namespace torvane {

std::vector<std::shared_ptr<Store::IReward>> Reward::Rewards() const {
    std::vector<std::shared_ptr<Store::IReward>> parts;
    if (_currency) parts.push_back(_currency);
    if (_questChestPoints) parts.push_back(_questChestPoints);
    if (_nameChange) parts.push_back(_nameChange);
    if (_xp) parts.push_back(_xp);
    if (_cards) {
        for (const auto& card : *_cards) {
            // Null entries are dropped: xp with the cards A, null, B gives xp, A, B.
            if (card) parts.push_back(card);
        }
    }
    if (_chests) {
        for (const auto& chest : *_chests) {
            if (chest) parts.push_back(chest);
        }
    }
    if (_loadout) parts.push_back(_loadout);
    if (_dailyChestUnlockPointsReward) parts.push_back(_dailyChestUnlockPointsReward);
    return parts;
}

}  // namespace torvane
