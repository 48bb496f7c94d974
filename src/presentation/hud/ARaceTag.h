#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Vector3.h"
#include "presentation/cameras/GameplayCameraType.h"

namespace torvane {

namespace platform::engine {
class Transform;
}
namespace platform::ui {
class Canvas;
struct Sprite;
}  // namespace platform::ui

class ICamera;

// A racer's badge: place, name, flag and, for a while after use, the emoji or ability icon the
// racer sent. Names come from other players: tags escape them before they reach a label.
class ARaceTag : public platform::engine::Behaviour {
public:
    using SpriteRef = std::shared_ptr<const platform::ui::Sprite>;

    // `target` is what the tag follows; `canvas` the HUD canvas.
    virtual void Setup(platform::engine::Transform* target, std::string_view playerName, int pos, bool isOpponent, SpriteRef flag,
                       ICamera* gameCamera, platform::ui::Canvas* canvas, GameplayCameraType cameraType) = 0;
    virtual void CameraChanged(ICamera* currentCamera, GameplayCameraType type) = 0;
    // Metres along the centre line from the local car, negative behind.
    virtual void UpdateInfo(int rank, SpriteRef emoji, SpriteRef ability, float distanceThroughTrackCenter) = 0;
    virtual void UpdateInfo(int rank, std::string_view playerName, bool isOpponent, SpriteRef emoji, SpriteRef ability) = 0;
    virtual void UpdateNextCurveInfo(std::span<const platform::engine::Vector3>, int /*first*/, int /*length*/, float /*distToCurve*/,
                                     float /*factor*/) {}
    // Whether the tag lives on the HUD canvas.
    virtual bool IsCanvas() const = 0;
    virtual void Clear() = 0;
    virtual void SetFlag(SpriteRef flag) = 0;
    virtual void TakeFlag(bool) {}
    virtual void StopTakeFlagAnimation() {}

protected:
    ARaceTag() = default;
    ARaceTag(const ARaceTag&) = default;
};

}  // namespace torvane
