#include "presentation/hud/PlayerRaceTag.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Color.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/WorldText.h"
#include "presentation/cameras/ICamera.h"
#include "presentation/cameras/ICameraLens.h"
#include "presentation/hud/HudText.h"
#include "presentation/hud/Minimap.h"
#include "presentation/hud/WorldSprites.h"

namespace torvane {

using platform::engine::Color;

namespace {

void SetActive(platform::engine::Entity* object, bool active) {
    if (object != nullptr && object->activeSelf() != active) object->SetActive(active);
}

void Enable(platform::render::MeshRenderer* renderer, bool enabled) {
    if (renderer != nullptr) renderer->SetEnabled(enabled);
}

// The transform of the camera that draws the view.
platform::engine::Transform* ViewTransform(ICamera* camera) {
    if (camera == nullptr) return nullptr;
    if (ICameraLens* lens = camera->Camera()) return lens->transform();
    return camera->transform();
}

}  // namespace

void PlayerRaceTag::Setup(platform::engine::Transform* target, std::string_view playerName, int pos, bool isOpponent, SpriteRef flag,
                          ICamera* gameCamera, platform::ui::Canvas*, GameplayCameraType) {
    _target = target;
    _cameraTransform = ViewTransform(gameCamera);
    Enable(_parts.bgRenderer, !isOpponent);
    Enable(_parts.bgRendererOpponent, isOpponent);
    SetActive(_parts.emojiGroup, false);
    SetFlag(std::move(flag));
    UpdateInfo(pos, playerName, isOpponent, nullptr, nullptr);
    entity()->SetActive(true);
}

void PlayerRaceTag::CameraChanged(ICamera* currentCamera, GameplayCameraType) { _cameraTransform = ViewTransform(currentCamera); }

void PlayerRaceTag::UpdateIcons(SpriteRef emoji, SpriteRef ability) {
    SetActive(_parts.emojiGroup, emoji != nullptr);
    if (emoji && _parts.emoji != nullptr) WorldSprites::Show(*_parts.emoji, emoji);
    SetActive(_parts.abilityGroup, ability != nullptr);
    if (ability && _parts.ability != nullptr) WorldSprites::Show(*_parts.ability, ability);
}

void PlayerRaceTag::UpdateRank(int rank) {
    if (rank == _rank) return;
    _rank = rank;
    if (_parts.position != nullptr) _parts.position->SetText(std::to_string(rank) + ".");
}

void PlayerRaceTag::UpdateInfo(int rank, SpriteRef emoji, SpriteRef ability, float) {
    UpdateIcons(std::move(emoji), std::move(ability));
    UpdateRank(rank);
    const platform::engine::Transform* target = _target.Get();
    const platform::engine::Transform* view = _cameraTransform.Get();
    if (target == nullptr || view == nullptr) return;
    auto* transform = entity()->transform();
    transform->SetPosition(target->position() + _offset);
    transform->SetRotation(platform::engine::Quaternion::LookRotation(view->forward()));
}

void PlayerRaceTag::UpdateInfo(int rank, std::string_view playerName, bool isOpponent, SpriteRef emoji, SpriteRef ability) {
    UpdateInfo(rank, std::move(emoji), std::move(ability), 0.0f);
    if (_parts.name != nullptr) _parts.name->SetText(HudText::EscapeTags(playerName));
    Enable(_parts.bgRenderer, !isOpponent);
    Enable(_parts.bgRendererOpponent, isOpponent);
}

void PlayerRaceTag::UpdateNextCurveInfo(std::span<const platform::engine::Vector3> track, int first, int length, float distToCurve,
                                        float factor) {
    if (_parts.nextCurveDist != nullptr) {
        _parts.nextCurveDist->SetText(HudText::WholeNumber(distToCurve) + "m");
        _parts.nextCurveDist->SetColor(factor < 0.25f ? Color::Green() : factor < 0.5f ? Color::Yellow() : Color::Red());
    }
    if (first == _lastIdx) return;
    SetActive(_parts.nextCurveGroup, true);
    _lastIdx = first;
    if (_parts.nextCurveMinimap != nullptr) _parts.nextCurveMinimap->CreateTrackSection(track, first, length);
}

void PlayerRaceTag::Clear() {
    if (_parts.position != nullptr) _parts.position->SetText("");
    if (_parts.name != nullptr) _parts.name->SetText("");
}

void PlayerRaceTag::SetFlag(SpriteRef flag) {
    if (_parts.flag != nullptr) WorldSprites::ShowOwn(*_parts.flag, flag, _materialProperty);
}

}  // namespace torvane
