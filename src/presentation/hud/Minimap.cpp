/*
 * Fits a track into the minimap square and moves the finish marker and car dots over it.
 * CreateMinimap settles the square's size and runs the fit, which sets the shared factor and
 * offset; MapPoint then applies that same pair to the line's points and to the cars. A new fit
 * does not move dots already placed: they keep their old spot until their next position arrives.
 */
#include "presentation/hud/Minimap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/MathHelpers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "presentation/hud/MinimapLine.h"

namespace torvane {

using platform::engine::MathHelpers;
using platform::engine::Vector2;
using platform::engine::Vector3;

namespace {

// Placing a dot also shows it, so one hidden by PlayerLeft comes back if a position is still sent
// for it.
void Place(platform::ui::RectTransform* dot, Vector2 point) {
    if (dot == nullptr) return;
    dot->SetAnchoredPosition(point);
    dot->entity()->SetActive(true);
}

}  // namespace

void Minimap::SetMiniMapSize(float size) {
    // The fit divides by this size, so zero, negative and non-finite values are refused and the
    // last good size stays. A new size reaches the mapping at the next fit.
    if (!std::isfinite(size) || size <= 0.0f) return;
    _authoredSize = size;
    _miniMapSize = size;
}

void Minimap::CreateMinimap(std::span<const Vector3> track) {
    _miniMapSize = _authoredSize;
    if (_parts.canvas == nullptr) {
        for (auto* up = entity()->transform(); up != nullptr && _parts.canvas == nullptr; up = up->parent()) {
            _parts.canvas = up->entity()->GetComponent<platform::ui::Canvas>();
        }
    }
    if (_parts.canvas != nullptr && _parts.canvas->screenHeight() > 0) {
        const float screenAspect = static_cast<float>(_parts.canvas->screenWidth()) / static_cast<float>(_parts.canvas->screenHeight());
        // A 1280x720 screen gives a ratio of 1; 1600x720 gives 2.222 / 1.778 = 1.25, so an
        // authored 200 becomes 250.
        _miniMapSize *= screenAspect / (kReferenceWidth / kReferenceHeight);
    }
    const auto drawn = CreateTrackSection(track, 0, static_cast<int>(track.size()));
    if (_parts.finishLine == nullptr) return;
    if (drawn.size() < 2) {
        _parts.finishLine->entity()->SetActive(false);
        return;
    }
    // The last two drawn points give the marker its heading: a direction of (1, 0) turns it by -90
    // degrees, (0, 1) by none.
    const Vector2 last = drawn.back();
    const Vector2 before = drawn[drawn.size() - 2];
    const Vector2 direction{last.x - before.x, last.y - before.y};
    // Signed angle from up to the direction, counter-clockwise positive.
    const float degrees = std::atan2(-direction.x, direction.y) * MathHelpers::Rad2Deg;
    _parts.finishLine->SetAnchoredPosition(last);
    _parts.finishLine->entity()->transform()->SetLocalEulerAngles({0.0f, 0.0f, degrees});
    _parts.finishLine->entity()->SetActive(true);
}

std::vector<Vector2> Minimap::CreateTrackSection(std::span<const Vector3> track, int first, int length) {
    const int begin = std::clamp(first, 0, static_cast<int>(track.size()));
    const int end = std::clamp(begin + std::max(length, 0), begin, static_cast<int>(track.size()));
    Vector2 min{MathHelpers::Infinity, MathHelpers::Infinity};
    Vector2 max{MathHelpers::NegativeInfinity, MathHelpers::NegativeInfinity};
    for (int i = begin; i < end; ++i) {
        min = {std::min(min.x, track[i].x), std::min(min.y, track[i].z)};
        max = {std::max(max.x, track[i].x), std::max(max.y, track[i].z)};
    }
    const float extent = std::max(max.x - min.x, max.y - min.y);
    // A single point or none has no extent to fit; it stays at the corner at scale 1.
    _factor = std::isfinite(extent) && extent > 0.0f ? extent / _miniMapSize : 1.0f;
    // The offset moves the largest x and z onto the corner. With x 0 to 200, z 0 to 100 and size
    // 100, the factor is 2 and the offset (-100, -50), so (200, 100) maps to (0, 0) and (0, 0) to
    // (-100, -50).
    _offset = begin < end ? Vector3{-max.x / _factor, 0.0f, -max.y / _factor} : Vector3{};
    std::vector<Vector2> drawn;
    drawn.reserve(static_cast<std::size_t>(end - begin));
    for (int i = begin; i < end; ++i) drawn.push_back(MapPoint(track[i]));
    if (_parts.line != nullptr) _parts.line->SetPositions(drawn);
    return drawn;
}

Vector2 Minimap::MapPoint(Vector3 position) const { return {position.x / _factor + _offset.x, position.z / _factor + _offset.z}; }

void Minimap::SetPlayerPos(Vector3 pos) { Place(_parts.playerCar, MapPoint(pos)); }

void Minimap::SetEnemyPos(Vector3 pos, int index) {
    if (index < 0 || index >= static_cast<int>(_parts.enemyCars.size())) return;
    Place(_parts.enemyCars[static_cast<std::size_t>(index)], MapPoint(pos));
}

// Relies on the shown dots filling the list from the front: with shown, shown, hidden, the second
// is switched off.
void Minimap::PlayerLeft() {
    auto& dots = _parts.enemyCars;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const bool last = i + 1 == dots.size();
        if (last || !dots[i + 1]->entity()->activeSelf()) {
            dots[i]->entity()->SetActive(false);
            return;
        }
    }
}

}  // namespace torvane
