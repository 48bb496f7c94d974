/*
 * Fills a podium badge with place, name, flag and emoji. Setup loads the localized suffixes, then
 * sends the racer's data through the longer UpdateInfo, which relies on the shorter one for icons
 * and place.
 */
#include "presentation/hud/PlayerPodiumTag.h"

#include <algorithm>

#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"

namespace torvane {

void PlayerPodiumTag::Setup(platform::engine::Transform*, std::string_view playerName, int pos, bool isOpponent, SpriteRef flag, ICamera*,
                            platform::ui::Canvas*, GameplayCameraType) {
    // Place 1 goes to index 0 and place 4 to index 3. This runs before UpdateInfo, because the
    // place text reads these suffixes.
    for (int place = 1; place <= static_cast<int>(localizedPositionSuffx.size()); ++place) {
        localizedPositionSuffx[static_cast<std::size_t>(place - 1)] = Utils::GetLocalizedOrdinalSuffix(place);
    }
    SetFlag(std::move(flag));
    UpdateInfo(pos, playerName, isOpponent, nullptr, nullptr);
    entity()->SetActive(true);
}

void PlayerPodiumTag::UpdateInfo(int rank, SpriteRef emoji, SpriteRef, float) {
    _badge.SetIcons(emoji, nullptr);
    _badge.SetPlace(rank, [this](int place) {
        // The clamp keeps the index inside the array: place 2 reads index 1, place 7 would be 6
        // and becomes 3, and place 0 reads index 0. The number itself is printed unclamped.
        const auto suffix = static_cast<std::size_t>(std::clamp(place - 1, 0, static_cast<int>(localizedPositionSuffx.size()) - 1));
        return std::to_string(place) + "<size=70%>" + localizedPositionSuffx[suffix];
    });
}

void PlayerPodiumTag::UpdateInfo(int rank, std::string_view playerName, bool isOpponent, SpriteRef emoji, SpriteRef ability) {
    UpdateInfo(rank, std::move(emoji), std::move(ability), 0.0f);
    _badge.SetName(playerName);
    _badge.SetOpponent(isOpponent);
}

void PlayerPodiumTag::Clear() { _badge.Clear(); }

void PlayerPodiumTag::SetFlag(SpriteRef flag) { _badge.SetFlag(flag); }

}  // namespace torvane
