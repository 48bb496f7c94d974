/*
 * Scrolls a two-tile picture by giving the image, frame by frame, a new sprite whose window is
 * half the picture wide.
 */
#include "presentation/hud/RawImageTileOffsetAnimation.h"

#include <cmath>

#include "platform/engine/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace torvane {

using platform::engine::Time;

void RawImageTileOffsetAnimation::SetRawImage(platform::ui::Image* image) {
    _rawImage = image;
    // Kept as the source, since Update replaces the image's own sprite with windows cut from this
    // one.
    _tiles = image != nullptr ? image->sprite() : nullptr;
}

void RawImageTileOffsetAnimation::Animate() {
    if (_started) return;
    _started = true;
    _running = true;
    _start = Time::time();
}

void RawImageTileOffsetAnimation::Update() {
    if (!_running || _rawImage == nullptr || !_tiles) return;
    const float t = _animationDuration > 0.0f ? (Time::time() - _start) / _animationDuration : 1.0f;
    const float speed = _normalizedSpeedCurve.Evaluate(t) * _initialSpeed;
    // One tile is half the picture's width.
    _offset = std::fmod(_offset + speed * Time::deltaTime() * 0.5f, 0.5f);
    // fmod keeps the sign, so a negative speed can leave -0.1, which becomes 0.4, the same view
    // one tile on.
    if (_offset < 0.0f) _offset += 0.5f;
    auto window = std::make_shared<platform::ui::Sprite>(*_tiles);
    window->uv = {_tiles->uv.x + _offset * _tiles->uv.width, _tiles->uv.y, _tiles->uv.width * 0.5f, _tiles->uv.height};
    _rawImage->SetSprite(std::move(window));
}

}  // namespace torvane
