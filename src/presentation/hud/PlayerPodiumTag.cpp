#include "presentation/hud/PlayerPodiumTag.h"

#include <algorithm>

#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/WorldText.h"
#include "presentation/hud/HudText.h"
#include "presentation/hud/WorldSprites.h"

namespace torvane {

void PlayerPodiumTag::Setup(platform::engine::Transform*, std::string_view playerName, int pos, bool isOpponent, SpriteRef flag, ICamera*,
                            platform::ui::Canvas*, GameplayCameraType) {
    SetBackgrounds(isOpponent);
    if (_parts.emojiGroup != nullptr) _parts.emojiGroup->SetActive(false);
    for (int place = 1; place <= static_cast<int>(localizedPositionSuffx.size()); ++place) {
        localizedPositionSuffx[static_cast<std::size_t>(place - 1)] = Utils::GetLocalizedOrdinalSuffix(place);
    }
    SetFlag(std::move(flag));
    UpdateInfo(pos, playerName, isOpponent, nullptr, nullptr);
    entity()->SetActive(true);
}

void PlayerPodiumTag::SetBackgrounds(bool isOpponent) {
    if (_parts.bgRenderer != nullptr) _parts.bgRenderer->SetEnabled(!isOpponent);
    if (_parts.bgRendererOpponent != nullptr) _parts.bgRendererOpponent->SetEnabled(isOpponent);
}

void PlayerPodiumTag::UpdateInfo(int rank, SpriteRef emoji, SpriteRef, float) {
    if (_parts.emojiGroup != nullptr) {
        if (_parts.emojiGroup->activeSelf() != (emoji != nullptr)) _parts.emojiGroup->SetActive(emoji != nullptr);
        if (emoji && _parts.emoji != nullptr) WorldSprites::Show(*_parts.emoji, emoji);
    }
    if (rank == _rank) return;
    _rank = rank;
    const auto suffix = static_cast<std::size_t>(std::clamp(rank - 1, 0, static_cast<int>(localizedPositionSuffx.size()) - 1));
    if (_parts.position != nullptr) _parts.position->SetText(std::to_string(rank) + "<size=70%>" + localizedPositionSuffx[suffix]);
}

void PlayerPodiumTag::UpdateInfo(int rank, std::string_view playerName, bool isOpponent, SpriteRef emoji, SpriteRef ability) {
    UpdateInfo(rank, std::move(emoji), std::move(ability), 0.0f);
    if (_parts.name != nullptr) _parts.name->SetText(HudText::EscapeTags(playerName));
    SetBackgrounds(isOpponent);
}

void PlayerPodiumTag::Clear() {
    if (_parts.position != nullptr) _parts.position->SetText("");
    if (_parts.name != nullptr) _parts.name->SetText("");
}

void PlayerPodiumTag::SetFlag(SpriteRef flag) {
    if (_parts.flag != nullptr) WorldSprites::ShowOwn(*_parts.flag, flag, _materialProperty);
}

}  // namespace torvane
