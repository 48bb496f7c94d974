#pragma once

#include "platform/engine/math/Color.h"
#include "presentation/hud/ARaceTag.h"
#include "presentation/hud/RaceTagBinding.h"

namespace torvane {

namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

class RawImageTileOffsetAnimation;

// One row of the position list: place, name and flag, the icons a racer sent, and the
// chequered stripe once that racer has finished.
class PositionTag final : public ARaceTag {
public:
    // The row colours its backgrounds itself: the badge's background pair stays unset.
    struct Parts {
        RaceTagBinding<CanvasBadge>::Widgets badge;
        platform::ui::Image* bgImage = nullptr;
        platform::ui::Image* bgImagePos = nullptr;
        platform::ui::Image* bgTakeFlag = nullptr;
        RawImageTileOffsetAnimation* takeFlagAnimation = nullptr;
    };

    // Hides the icons and hands the stripe to its animation.
    void Bind(Parts parts);

    void Setup(platform::engine::Transform* target, std::string_view playerName, int pos, bool isOpponent, SpriteRef flag,
               ICamera* gameCamera, platform::ui::Canvas* canvas, GameplayCameraType cameraType) override;
    void CameraChanged(ICamera*, GameplayCameraType) override {}
    void UpdateInfo(int rank, SpriteRef emoji, SpriteRef ability, float distanceThroughTrackCenter) override;
    void UpdateInfo(int rank, std::string_view playerName, bool isOpponent, SpriteRef emoji, SpriteRef ability) override;
    bool IsCanvas() const override { return true; }
    void Clear() override;
    void SetFlag(SpriteRef flag) override;
    void TakeFlag(bool enable) override;
    void StopTakeFlagAnimation() override;

    platform::engine::Color GetColor(bool localPlayer) const { return localPlayer ? _localBgColor : _regularBgColor; }

    platform::engine::Color _localBgColor{0.1f, 0.62f, 0.84f, 0.92f};
    platform::engine::Color _regularBgColor{0.05f, 0.08f, 0.13f, 0.75f};

private:
    Parts _parts;
    RaceTagBinding<CanvasBadge> _badge;
};

}  // namespace torvane
