/*
 * Fills one row of the position list and colours it by whether the racer is the local player.
 * Setup ends in the longer UpdateInfo, which hands icons and place to the shorter one and adds
 * name and colours; later calls of the shorter one leave those as they are. The finish stripe is
 * separate: TakeFlag shows or hides it, and its animation is stopped by its own call.
 */
#include "presentation/hud/PositionTag.h"

#include "platform/engine/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/hud/RawImageTileOffsetAnimation.h"

namespace torvane {

using platform::engine::Color;

namespace {
void SetActive(platform::engine::Entity* object, bool active) {
    // Skips the call when the object is missing or already in the wanted state, so repeated
    // updates cause no needless switching.
    if (object != nullptr && object->activeSelf() != active) object->SetActive(active);
}
}  // namespace

void PositionTag::Bind(Parts parts) {
    _parts = parts;
    _badge.Bind(parts.badge);
    _badge.SetIcons(nullptr, nullptr);
    if (_parts.takeFlagAnimation != nullptr) _parts.takeFlagAnimation->SetRawImage(_parts.bgTakeFlag);
}

void PositionTag::Setup(platform::engine::Transform*, std::string_view playerName, int pos, bool isOpponent, SpriteRef flag, ICamera*,
                        platform::ui::Canvas*, GameplayCameraType) {
    // A list row follows no car, so target, camera and canvas go unused.
    SetFlag(std::move(flag));
    UpdateInfo(pos, playerName, isOpponent, nullptr, nullptr);
}

void PositionTag::UpdateInfo(int rank, SpriteRef emoji, SpriteRef ability, float) {
    _badge.SetIcons(emoji, ability);
    _badge.SetPlace(rank, [](int place) { return std::to_string(place); });
}

void PositionTag::UpdateInfo(int rank, std::string_view playerName, bool isOpponent, SpriteRef emoji, SpriteRef ability) {
    UpdateInfo(rank, std::move(emoji), std::move(ability), 0.0f);
    _badge.SetName(playerName);
    if (_parts.bgImage != nullptr) _parts.bgImage->SetColor(GetColor(!isOpponent));
    // The place block is inverted between the two kinds of row: black with white digits for an
    // opponent, white with black digits for the local player. Both colours must change together or
    // the digits vanish into the block.
    if (_parts.bgImagePos != nullptr) _parts.bgImagePos->SetColor(isOpponent ? Color::Black() : Color::White());
    if (_parts.badge.position != nullptr) _parts.badge.position->SetColor(isOpponent ? Color::White() : Color::Black());
}

void PositionTag::Clear() {
    _badge.Clear();
    if (_parts.bgTakeFlag != nullptr) SetActive(_parts.bgTakeFlag->entity(), false);
}

void PositionTag::SetFlag(SpriteRef flag) { _badge.SetFlag(flag); }

void PositionTag::TakeFlag(bool enable) {
    if (_parts.bgTakeFlag != nullptr) SetActive(_parts.bgTakeFlag->entity(), enable);
    // The stripe is made active first, then animated. Disabling hides it without stopping the
    // animation, which is left to StopTakeFlagAnimation.
    if (enable && _parts.takeFlagAnimation != nullptr) _parts.takeFlagAnimation->Animate();
}

void PositionTag::StopTakeFlagAnimation() {
    if (_parts.takeFlagAnimation != nullptr) _parts.takeFlagAnimation->Stop();
}

}  // namespace torvane
