#pragma once

#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector4.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UIVertex.h"

namespace torvane::platform::ui {

// The quads of an image's picture in its rectangle, for the image types beyond a plain
// stretch. Every function appends quads of four vertices in the UI's order.
namespace ImageMesh {

// A quad from four corners in the UI's order (bottom left, top left, top right, bottom
// right) with their uvs; corners may coincide (a triangle).
void AddCorners(std::vector<UIVertex>& vertices, const engine::Vector2 (&positions)[4], const engine::Vector2 (&uvs)[4],
                engine::Color32 color);

// Nine parts: the corners keep the border's size (left, bottom, right, top in rect units)
// whatever the rectangle's size, the edges stretch along one axis and the middle along both.
// A rectangle smaller than two borders shrinks them in proportion. `uvBorder` is the same
// border in uv units.
void Sliced(std::vector<UIVertex>& vertices, const Rect& rect, const Rect& uv, engine::Vector4 border, engine::Vector4 uvBorder,
            engine::Color32 color);

// The picture repeated at its size `tile` from the bottom left, the last row and column
// cropped; the border's frame, when there is one, slices around the tiled middle. At most
// kMaximumTiles tiles: a larger count grows the tiles to fit that many.
inline constexpr int kMaximumTiles = 4096;
void Tiled(std::vector<UIVertex>& vertices, const Rect& rect, const Rect& uv, engine::Vector2 tile, engine::Vector4 border,
           engine::Vector4 uvBorder, engine::Color32 color);

// The part `amount` (0..1) of a full turn around the centre, starting at the top (12 o'clock)
// and turning clockwise or not: four quadrants, each one quad.
void Radial360(std::vector<UIVertex>& vertices, const Rect& rect, const Rect& uv, float amount, bool clockwise, engine::Color32 color);

}  // namespace ImageMesh

}  // namespace torvane::platform::ui
