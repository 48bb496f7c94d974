/*
 * Reads through the borrowed player list on each call, so that list must outlive the view; indexes
 * are not checked and must lie in 0..Count() - 1.
 */
#include "driving/abilities/RaceCarStateView.h"

#include "driving/abilities/PlayerAbilities.h"

namespace torvane {

std::int16_t RaceCarStateView::ClientIdAt(int index) const { return (*_players)[static_cast<std::size_t>(index)]->ClientId(); }

RaceCarState& RaceCarStateView::At(int index) const { return (*_players)[static_cast<std::size_t>(index)]->State(); }

RaceCarState* RaceCarStateView::Find(std::int16_t clientId) const {
    for (const auto& player : *_players) {
        if (player->ClientId() == clientId) return &player->State();
    }
    return nullptr;
}

}  // namespace torvane
