/*
 * Keeps a racer's world-space badge above its car and shows the next curve beside it. Setup and
 * CameraChanged store the transforms to follow, and each call of the shorter UpdateInfo moves and
 * turns the badge from them, so the badge moves only as often as that method is called. Curve
 * information comes separately through UpdateNextCurveInfo.
 */
#include "presentation/hud/PlayerRaceTag.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Color.h"
#include "platform/ui/WorldText.h"
#include "presentation/cameras/ICamera.h"
#include "presentation/cameras/ICameraLens.h"
#include "presentation/hud/HudText.h"
#include "presentation/hud/Minimap.h"

namespace torvane {

using platform::engine::Color;

namespace {

void SetActive(platform::engine::Entity* object, bool active) {
    if (object != nullptr && object->activeSelf() != active) object->SetActive(active);
}

// The transform of the camera that draws the view.
platform::engine::Transform* ViewTransform(ICamera* camera) {
    // Prefers the lens's transform and falls back to the camera's own. Null in means null out, and
    // UpdateInfo then leaves the badge where it is.
    if (camera == nullptr) return nullptr;
    if (ICameraLens* lens = camera->Camera()) return lens->transform();
    return camera->transform();
}

}  // namespace

void PlayerRaceTag::Setup(platform::engine::Transform* target, std::string_view playerName, int pos, bool isOpponent, SpriteRef flag,
                          ICamera* gameCamera, platform::ui::Canvas*, GameplayCameraType) {
    // Target and view are stored before UpdateInfo, so that its first call can already place the
    // badge.
    _target = target;
    _cameraTransform = ViewTransform(gameCamera);
    SetFlag(std::move(flag));
    UpdateInfo(pos, playerName, isOpponent, nullptr, nullptr);
    entity()->SetActive(true);
}

void PlayerRaceTag::CameraChanged(ICamera* currentCamera, GameplayCameraType) { _cameraTransform = ViewTransform(currentCamera); }

void PlayerRaceTag::UpdateInfo(int rank, SpriteRef emoji, SpriteRef ability, float) {
    _badge.SetIcons(emoji, ability);
    _badge.SetPlace(rank, [](int place) { return std::to_string(place) + "."; });
    const platform::engine::Transform* target = _target.Get();
    const platform::engine::Transform* view = _cameraTransform.Get();
    // Icons and place are already updated here; only the move is skipped when the car or the view
    // is missing.
    if (target == nullptr || view == nullptr) return;
    auto* transform = entity()->transform();
    transform->SetPosition(target->position() + _offset);
    // Uses the view's forward direction, not the line from badge to camera, so badges seen by one
    // camera are all parallel.
    transform->SetRotation(platform::engine::Quaternion::LookRotation(view->forward()));
}

void PlayerRaceTag::UpdateInfo(int rank, std::string_view playerName, bool isOpponent, SpriteRef emoji, SpriteRef ability) {
    UpdateInfo(rank, std::move(emoji), std::move(ability), 0.0f);
    _badge.SetName(playerName);
    _badge.SetOpponent(isOpponent);
}

void PlayerRaceTag::UpdateNextCurveInfo(std::span<const platform::engine::Vector3> track, int first, int length, float distToCurve,
                                        float factor) {
    if (_parts.nextCurveDist != nullptr) {
        _parts.nextCurveDist->SetText(HudText::WholeNumber(distToCurve) + "m");
        // A factor of 0.2 is green, 0.25 is already yellow and 0.5 is red, as both comparisons are
        // strict.
        _parts.nextCurveDist->SetColor(factor < 0.25f ? Color::Green() : factor < 0.5f ? Color::Yellow() : Color::Red());
    }
    // The distance changes on every call, but the map section is rebuilt only when the curve's
    // first index differs. The initial -1 lets a curve starting at index 0 through.
    if (first == _lastIdx) return;
    SetActive(_parts.nextCurveGroup, true);
    _lastIdx = first;
    if (_parts.nextCurveMinimap != nullptr) _parts.nextCurveMinimap->CreateTrackSection(track, first, length);
}

void PlayerRaceTag::Clear() { _badge.Clear(); }

void PlayerRaceTag::SetFlag(SpriteRef flag) { _badge.SetFlag(flag); }

}  // namespace torvane
