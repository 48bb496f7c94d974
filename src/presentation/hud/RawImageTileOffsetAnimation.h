#pragma once

#include <memory>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/AnimationCurve.h"

namespace torvane {

namespace platform::ui {
class Image;
struct Sprite;
}  // namespace platform::ui

// Slides a tiled picture sideways (the chequered stripe of a finished racer's row) with a
// speed that follows a curve over normalised time. The picture holds two tiles side by side
// and shows one tile's width of it, so the window wraps without a seam.
class RawImageTileOffsetAnimation final : public platform::engine::Behaviour {
public:
    float _animationDuration = 1.0f;  // s
    float _initialSpeed = 0.5f;       // tile widths per second
    platform::engine::AnimationCurve _normalizedSpeedCurve = platform::engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);

    void SetRawImage(platform::ui::Image* image);
    // Starts the scroll unless one was started before; Stop keeps that mark.
    void Animate();
    void Stop() { _running = false; }
    bool Running() const { return _running; }
    float offset() const { return _offset; }

protected:
    void Update() override;
    void OnDestroy() override { _running = false; }

private:
    platform::ui::Image* _rawImage = nullptr;
    std::shared_ptr<const platform::ui::Sprite> _tiles;
    float _start = 0.0f;
    float _offset = 0.0f;
    bool _started = false;
    bool _running = false;
};

}  // namespace torvane
