/*
 * Declares the canvas badge that has one look for a car in view and another for a car outside it.
 * Bind supplies the widgets, Setup the racer and camera, and after that the UpdateInfo overload
 * with a distance repositions the badge. The public numbers and curves tune that placement and are
 * read on each update.
 */
#pragma once

#include "platform/engine/core/Ref.h"
#include "platform/engine/math/AnimationCurve.h"
#include "platform/engine/math/Vector2.h"
#include "presentation/hud/ARaceTag.h"
#include "presentation/hud/RaceTagBinding.h"

namespace torvane {

namespace platform::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace platform::ui

// A racer's badge on the HUD canvas that follows its car on screen, smaller with distance.
// An opponent out of view sticks to the bottom edge with an arrow toward it; the player's own
// badge never does, and hides in the low chase view.
class PlayerTagHud final : public ARaceTag {
public:
    struct Parts {
        RaceTagBinding<CanvasBadge>::Widgets badge;
        // At most one of these two groups is active after a placement; either may be null.
        platform::engine::Entity* inScreenGroup = nullptr;
        platform::engine::Entity* outScreenGroup = nullptr;
        platform::ui::RectTransform* arrowGroup = nullptr;
        platform::ui::Image* arrowImage = nullptr;
    };

    // Has to precede Setup, which looks for the fading component on outScreenGroup.
    void Bind(Parts parts) {
        _parts = parts;
        _badge.Bind(parts.badge);
    }

    void Setup(platform::engine::Transform* target, std::string_view playerName, int pos, bool isOpponent, SpriteRef flag,
               ICamera* gameCamera, platform::ui::Canvas* canvas, GameplayCameraType cameraType) override;
    void CameraChanged(ICamera* currentCamera, GameplayCameraType type) override;
    void UpdateInfo(int rank, SpriteRef emoji, SpriteRef ability, float distanceThroughTrackCenter) override;
    void UpdateInfo(int rank, std::string_view playerName, bool isOpponent, SpriteRef emoji, SpriteRef ability) override;
    bool IsCanvas() const override { return true; }
    void Clear() override;
    void SetFlag(SpriteRef flag) override;

    // The result of the latest completed placement; false before the first, and unchanged when a
    // placement is skipped for lack of target, camera or canvas.
    bool OnScreen() const { return _onScreen; }

    float _minScale = 0.1f;
    float _maxScale = 1.0f;
    float _maxDistance = 50.0f;  // m
    float _minDistance = 10.0f;  // m
    // Canvas units added to the badge's width to form the margin around the screen.
    float _objectiveIndicatorBorder = 8.0f;
    float _objectiveIndicatorHeightNear = 3.0f;  // m
    float _objectiveIndicatorHeightFar = 6.0f;   // m
    // Keyed by the signed distance passed to UpdateInfo: full opacity at 0 and 0.3 at 60 either
    // way.
    platform::engine::AnimationCurve _outScreenAlphaWithTrackDistance{{-60.0f, 0.3f}, {0.0f, 1.0f}, {60.0f, 0.3f}};
    platform::engine::AnimationCurve _outScreenScaleWithTrackDistance{{-60.0f, 0.6f}, {0.0f, 1.0f}, {60.0f, 0.6f}};
    // Maps the lateral ratio to a horizontal position; by default the ends of the view, -1 and 1,
    // map to themselves.
    platform::engine::AnimationCurve _outScreenScreenHorizontalPositionWithLateralDistance =
        platform::engine::AnimationCurve::Linear(-1.0f, -1.0f, 1.0f, 1.0f);

private:
    void Place(float distanceThroughTrackCenter);
    void OnScreenUpdate(float depth);
    void OutScreenUpdate(platform::engine::Vector2 direction, float distance);
    platform::engine::Vector2 OutScreenPosition(platform::engine::Vector3 cameraLocal, float margin) const;

    Parts _parts;
    RaceTagBinding<CanvasBadge> _badge;
    platform::ui::Canvas* _canvasComponent = nullptr;
    platform::ui::CanvasGroup* _outScreenCanvasGroup = nullptr;
    platform::engine::Ref<platform::engine::Transform> _target;
    platform::engine::Ref<ICamera> _gameCamera;
    bool _useScale = true;
    // The height in use; CameraChanged sets it to the near or the far value.
    float _objectiveIndicatorHeight = 3.0f;
    bool _isOpponent = false;
    // Copied from _isOpponent on each camera change, so Setup must store that first.
    bool _useScreenOutIndicator = false;
    bool _onScreen = false;
};

}  // namespace torvane
