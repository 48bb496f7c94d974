/*
 * Projects a point above a car onto the HUD canvas and moves the racer's badge there, or switches
 * to an arrow near the bottom when the point is out of view. Setup stores the target, camera and
 * canvas, and CameraChanged picks the height, scaling and visibility for the camera type. The
 * shorter UpdateInfo then drives placement: Place decides between the two modes, and
 * OnScreenUpdate or OutScreenUpdate sets the matching group, rotation and size. The longer
 * UpdateInfo changes only content and colours and does not move the badge.
 */
#include "presentation/hud/PlayerTagHud.h"

#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/MathHelpers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/cameras/ICamera.h"
#include "presentation/cameras/ICameraLens.h"

namespace torvane {

using platform::engine::Color;
using platform::engine::MathHelpers;
using platform::engine::Vector2;
using platform::engine::Vector3;

namespace {

void SetActive(platform::engine::Entity* object, bool active) {
    if (object != nullptr && object->activeSelf() != active) object->SetActive(active);
}

// A gameplay camera's view: its transform and its lens (60 degrees, 16:9 without one).
struct View {
    const platform::engine::Transform* transform = nullptr;
    // The tangent of half of 60 degrees, tan 30 = 0.57735, replaced by the lens's own value when
    // there is one.
    float tanHalfFov = 0.57735f;
    float aspect = 16.0f / 9.0f;
};

View ViewOf(const ICamera* camera) {
    View view;
    // The transform stays null in this case, which Place takes as a reason to do nothing.
    if (camera == nullptr || camera->entity() == nullptr) return view;
    view.transform = camera->entity()->transform();
    if (const ICameraLens* lens = camera->Camera()) {
        view.tanHalfFov = std::tan(lens->fieldOfView() * 0.5f * MathHelpers::Deg2Rad);
        if (lens->aspect() > 0.0f) view.aspect = lens->aspect();
    }
    return view;
}

}  // namespace

void PlayerTagHud::Setup(platform::engine::Transform* target, std::string_view playerName, int pos, bool isOpponent, SpriteRef flag,
                         ICamera* gameCamera, platform::ui::Canvas* canvas, GameplayCameraType cameraType) {
    _target = target;
    _gameCamera = gameCamera;
    _canvasComponent = canvas;
    if (_parts.outScreenGroup != nullptr) {
        _outScreenCanvasGroup = _parts.outScreenGroup->GetComponent<platform::ui::CanvasGroup>();
        // The group's alpha is what fades the off-screen indicator, so one is added if the layout
        // has none. It takes no input, leaving the controls beneath it reachable.
        if (_outScreenCanvasGroup == nullptr) _outScreenCanvasGroup = _parts.outScreenGroup->AddComponent<platform::ui::CanvasGroup>();
        _outScreenCanvasGroup->interactable = false;
        _outScreenCanvasGroup->blocksRaycasts = false;
    }
    SetFlag(std::move(flag));
    _objectiveIndicatorHeight = _objectiveIndicatorHeightNear;
    _isOpponent = isOpponent;
    UpdateInfo(pos, playerName, isOpponent, nullptr, nullptr);
    // Comes after _isOpponent is stored, because CameraChanged reads it to choose the indicator
    // and visibility. It also has the last word on the indicator height.
    CameraChanged(gameCamera, cameraType);
}

void PlayerTagHud::CameraChanged(ICamera* currentCamera, GameplayCameraType type) {
    _gameCamera = currentCamera;
    _useScreenOutIndicator = _isOpponent;
    _objectiveIndicatorHeight = _objectiveIndicatorHeightFar;
    _useScale = type != GameplayCameraType::Fixed;
    entity()->SetActive(true);
    // The low chase view uses the near height, 3 m by default instead of 6 m, and shows only
    // opponents' badges.
    if (type == GameplayCameraType::BehindLow) {
        _objectiveIndicatorHeight = _objectiveIndicatorHeightNear;
        entity()->SetActive(_isOpponent);
    }
}

void PlayerTagHud::UpdateInfo(int rank, std::string_view playerName, bool isOpponent, SpriteRef emoji, SpriteRef ability) {
    _badge.SetIcons(emoji, ability);
    _badge.SetPlace(rank, [](int place) { return std::to_string(place); });
    _badge.SetName(playerName);
    _badge.SetOpponent(isOpponent);
    if (_parts.arrowImage != nullptr)
        _parts.arrowImage->SetColor(isOpponent ? Color(1.0f, 0.024f, 0.0f, 0.5f) : Color(0.0f, 0.75f, 1.0f, 0.5f));
}

void PlayerTagHud::UpdateInfo(int rank, SpriteRef emoji, SpriteRef ability, float distanceThroughTrackCenter) {
    _badge.SetIcons(emoji, ability);
    _badge.SetPlace(rank, [](int place) { return std::to_string(place); });
    Place(distanceThroughTrackCenter);
}

void PlayerTagHud::Place(float distanceThroughTrackCenter) {
    const platform::engine::Transform* target = _target.Get();
    const View view = ViewOf(_gameCamera.Get());
    // OutScreenPosition uses the canvas without testing it again, so this check has to come first.
    if (target == nullptr || view.transform == nullptr || _canvasComponent == nullptr) return;
    auto& rect = platform::ui::RectTransform::Of(*entity());
    const Vector3 point = target->position() + Vector3{0.0f, _objectiveIndicatorHeight, 0.0f};
    const Vector3 local = view.transform->InverseTransformPoint(point);
    const float depth = local.z;
    const float scale = _canvasComponent->scaleFactor();
    // Screen pixels divided by the scale factor give canvas units: 1920 pixels at scale 1.5 are
    // 1280 units.
    const float canvasWidth = static_cast<float>(_canvasComponent->screenWidth()) / scale;
    const float canvasHeight = static_cast<float>(_canvasComponent->screenHeight()) / scale;
    // The view is widened by the badge's width plus a border on each side, so a badge slides past
    // the edge before the arrow replaces it.
    const float margin = rect.rect().width + _objectiveIndicatorBorder;
    const float halfWidth = canvasWidth * 0.5f + margin;
    const float halfHeight = canvasHeight * 0.5f + margin;
    // Points at or behind the camera plane are excluded, since dividing by their depth would fail
    // or mirror them. At 16:9 and 60 degrees, a point 5 m right and 20 m ahead lies at 5 / 20.53 =
    // 0.244 of the half width, about 156 units on a 1280 canvas.
    if (depth > 0.0f) {
        // From the camera's frame to the canvas, whose centre is the middle of the screen.
        const Vector2 onCanvas{local.x / (depth * view.tanHalfFov * view.aspect) * canvasWidth * 0.5f,
                               local.y / (depth * view.tanHalfFov) * canvasHeight * 0.5f};
        if (std::fabs(onCanvas.x) <= halfWidth && std::fabs(onCanvas.y) <= halfHeight) {
            _onScreen = true;
            OnScreenUpdate(depth);
            rect.SetAnchoredPosition(onCanvas);
            return;
        }
    }
    _onScreen = false;
    const Vector3 towards = view.transform->InverseTransformDirection(point - view.transform->position());
    // Only the sideways and forward parts count, giving a heading seen from above in the camera's
    // frame. A zero length would divide by zero, so it is read as straight ahead.
    Vector2 direction{towards.x, towards.z};
    const float length = direction.Magnitude();
    direction = length > 0.0f ? Vector2{direction.x / length, direction.y / length} : Vector2{0.0f, 1.0f};
    OutScreenUpdate(direction, distanceThroughTrackCenter);
    rect.SetAnchoredPosition(OutScreenPosition(local, margin));
}

void PlayerTagHud::OnScreenUpdate(float depth) {
    SetActive(_parts.outScreenGroup, false);
    SetActive(_parts.inScreenGroup, true);
    auto* transform = entity()->transform();
    // Clears any rotation on the badge itself; the arrow's rotation belongs to its own group.
    transform->SetLocalRotation(platform::engine::Quaternion::Identity());
    if (!_useScale) return;
    // Depths below _minDistance or above _maxDistance count as those limits, so the size stops
    // changing outside that band.
    const float d = MathHelpers::Clamp(depth, _minDistance, _maxDistance);
    const float size = MathHelpers::Lerp(_minScale, _maxScale, 1.0f - (d - _minDistance) / _maxDistance);
    transform->SetLocalScale({size, size, size});
}

void PlayerTagHud::OutScreenUpdate(Vector2 direction, float distance) {
    // For the player's own badge the flag is false, so both groups are off while the car is out of
    // view.
    SetActive(_parts.outScreenGroup, _useScreenOutIndicator);
    SetActive(_parts.inScreenGroup, false);
    if (_parts.arrowGroup != nullptr) {
        // The angle is measured from straight ahead, and the side comes from the sign of x: a car
        // directly to the right, (1, 0), gives 90 and a rotation of -90, which is clockwise. The
        // clamp keeps rounding from pushing acos outside its domain.
        const float angle = std::acos(MathHelpers::Clamp(direction.y, -1.0f, 1.0f)) * MathHelpers::Rad2Deg;
        _parts.arrowGroup->entity()->transform()->SetLocalEulerAngles({0.0f, 0.0f, -MathHelpers::Sign(direction.x) * angle});
    }
    if (_outScreenCanvasGroup != nullptr) _outScreenCanvasGroup->SetAlpha(_outScreenAlphaWithTrackDistance.Evaluate(distance));
    const float size = _outScreenScaleWithTrackDistance.Evaluate(distance);
    entity()->transform()->SetLocalScale({size, size, size});
}

Vector2 PlayerTagHud::OutScreenPosition(Vector3 cameraLocal, float margin) const {
    const View view = ViewOf(_gameCamera.Get());
    const float scale = _canvasComponent->scaleFactor();
    const float canvasWidth = static_cast<float>(_canvasComponent->screenWidth()) / scale;
    const float canvasHeight = static_cast<float>(_canvasComponent->screenHeight()) / scale;
    const float carDistance = _gameCamera ? _gameCamera->CarCameraDistance() : 0.0f;
    const float halfViewWidth = carDistance * view.tanHalfFov * view.aspect;
    // The car's sideways offset relative to half the view's width at the camera's distance from
    // its car. With 10 m, 16:9 and 60 degrees that half width is 10.26 m, so an offset of 5.13 m
    // gives 0.5. Without a positive distance the badge stays centred.
    const float ratio = halfViewWidth > 0.0f ? cameraLocal.x / halfViewWidth : 0.0f;
    // The limit shrinks as the margin grows: 100 units on a 1280 canvas leave 0.92, which the 0.2
    // factor below turns into at most 236 units either way.
    const float limit = 1.0f - margin / canvasWidth;
    const float x =
        MathHelpers::Clamp(_outScreenScreenHorizontalPositionWithLateralDistance.Evaluate(ratio), -limit, limit) * 0.2f * canvasWidth;
    const float lowerAnchor = platform::ui::RectTransform::Of(*entity()).anchorMin().y;
    // Measures from the canvas's lower edge whatever the anchor: with an anchor of 0.5, height 720
    // and margin 100, y is 100 - 360 = -260, which is 100 units above the bottom.
    return {x, margin - lowerAnchor * canvasHeight};
}

void PlayerTagHud::Clear() { _badge.Clear(); }

void PlayerTagHud::SetFlag(SpriteRef flag) { _badge.SetFlag(flag); }

}  // namespace torvane
