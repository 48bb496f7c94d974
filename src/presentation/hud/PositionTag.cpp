#include "presentation/hud/PositionTag.h"

#include "platform/engine/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/hud/HudSprites.h"
#include "presentation/hud/HudText.h"
#include "presentation/hud/RawImageTileOffsetAnimation.h"

namespace torvane {

using platform::engine::Color;

namespace {
void SetActive(platform::engine::Entity* object, bool active) {
    if (object != nullptr && object->activeSelf() != active) object->SetActive(active);
}
}  // namespace

void PositionTag::Bind(Parts parts) {
    _parts = parts;
    SetActive(_parts.emojiGroup, false);
    SetActive(_parts.abilityGroup, false);
    if (_parts.takeFlagAnimation != nullptr) _parts.takeFlagAnimation->SetRawImage(_parts.bgTakeFlag);
}

void PositionTag::Setup(platform::engine::Transform*, std::string_view playerName, int pos, bool isOpponent, SpriteRef flag, ICamera*,
                        platform::ui::Canvas*, GameplayCameraType) {
    SetActive(_parts.emojiGroup, false);
    SetActive(_parts.abilityGroup, false);
    SetFlag(std::move(flag));
    UpdateInfo(pos, playerName, isOpponent, nullptr, nullptr);
}

void PositionTag::UpdateInfo(int rank, SpriteRef emoji, SpriteRef ability, float) {
    SetActive(_parts.emojiGroup, emoji != nullptr);
    if (emoji && _parts.emoji != nullptr) HudSprites::Show(*_parts.emoji, emoji);
    SetActive(_parts.abilityGroup, ability != nullptr);
    if (ability && _parts.ability != nullptr) HudSprites::Show(*_parts.ability, ability);
    if (_parts.position != nullptr && (rank != _rank || _parts.position->text().empty())) {
        _rank = rank;
        _parts.position->SetText(std::to_string(rank));
    }
}

void PositionTag::UpdateInfo(int rank, std::string_view playerName, bool isOpponent, SpriteRef emoji, SpriteRef ability) {
    UpdateInfo(rank, std::move(emoji), std::move(ability), 0.0f);
    if (_parts.name != nullptr) _parts.name->SetText(HudText::EscapeTags(playerName));
    if (_parts.bgImage != nullptr) _parts.bgImage->SetColor(GetColor(!isOpponent));
    if (_parts.bgImagePos != nullptr) _parts.bgImagePos->SetColor(isOpponent ? Color::Black() : Color::White());
    if (_parts.position != nullptr) _parts.position->SetColor(isOpponent ? Color::White() : Color::Black());
}

void PositionTag::Clear() {
    if (_parts.position != nullptr) _parts.position->SetText("");
    if (_parts.name != nullptr) _parts.name->SetText("");
    if (_parts.bgTakeFlag != nullptr) SetActive(_parts.bgTakeFlag->entity(), false);
}

void PositionTag::SetFlag(SpriteRef flag) {
    if (_parts.flag != nullptr) HudSprites::Show(*_parts.flag, flag);
}

void PositionTag::TakeFlag(bool enable) {
    if (_parts.bgTakeFlag != nullptr) SetActive(_parts.bgTakeFlag->entity(), enable);
    if (enable && _parts.takeFlagAnimation != nullptr) _parts.takeFlagAnimation->Animate();
}

void PositionTag::StopTakeFlagAnimation() {
    if (_parts.takeFlagAnimation != nullptr) _parts.takeFlagAnimation->Stop();
}

}  // namespace torvane
