#pragma once

#include <span>
#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace torvane {

namespace platform::ui {
class Canvas;
class RectTransform;
}  // namespace platform::ui

class MinimapLine;

// The track seen from above, fitted into a square of `miniMapSize` units whose upper-right
// corner is the minimap object's pivot, with a finish marker at the end of the line, a dot for
// the player and one per opponent. A ground point (x, z) maps to (x / factor, z / factor) +
// offset, so the fitted track lies between -miniMapSize and 0 on both axes. The line, the
// marker and the dots are children anchored at that corner.
class Minimap final : public platform::engine::Behaviour {
public:
    // The screen shape the authored size is meant for; other shapes stretch it.
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    struct Parts {
        MinimapLine* line = nullptr;
        platform::ui::RectTransform* playerCar = nullptr;
        std::vector<platform::ui::RectTransform*> enemyCars;
        platform::ui::RectTransform* finishLine = nullptr;
        // For the screen's shape; the canvas above the minimap when none is given.
        platform::ui::Canvas* canvas = nullptr;
    };

    void Bind(Parts parts) { _parts = std::move(parts); }
    float miniMapSize() const { return _miniMapSize; }
    // The authored side of the square.
    void SetMiniMapSize(float size);
    float factor() const { return _factor; }
    platform::engine::Vector3 offset() const { return _offset; }

    // Fits the whole track, draws it and places the finish marker. The screen's shape scales
    // the authored size, so rebuilding gives the same map.
    void CreateMinimap(std::span<const platform::engine::Vector3> track);
    // Fits and draws points first .. first + length - 1 and answers them as drawn; a section
    // outside the track is cut to it.
    std::vector<platform::engine::Vector2> CreateTrackSection(std::span<const platform::engine::Vector3> track, int first, int length);

    // Where a world position shows on the minimap (local to its pivot).
    platform::engine::Vector2 MapPoint(platform::engine::Vector3 position) const;
    void SetPlayerPos(platform::engine::Vector3 pos);
    // An index without a dot is ignored.
    void SetEnemyPos(platform::engine::Vector3 pos, int index);
    // Hides the highest opponent dot in use: the first followed by a hidden one, else the last.
    void PlayerLeft();

private:
    Parts _parts;
    float _authoredSize = 1.0f;
    float _miniMapSize = 1.0f;
    float _factor = 1.0f;
    platform::engine::Vector3 _offset;
};

}  // namespace torvane
