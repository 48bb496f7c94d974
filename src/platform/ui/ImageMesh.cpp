/*
 * Builds vertices for sliced, tiled and radially filled pictures. Sliced and Tiled share NineCuts,
 * which splits the rectangle and the uv area into matching three by three grids, and then emit the
 * parts through AddRect or TileMiddle. Radial360 works out its corners itself. These paths meet in
 * AddCorners, which appends four vertices to the caller's vector and leaves what is already there
 * untouched.
 */
#include "platform/ui/ImageMesh.h"

#include <algorithm>
#include <cmath>

namespace torvane::platform::ui::ImageMesh {

using engine::Vector2;

namespace {

// Cut points along one axis: start, after the first border, before the second, end.
void Cuts(float start, float length, float first, float second, float (&cuts)[4]) {
    const float both = first + second;
    // Borders that don't fit are scaled to meet, or the two inner cuts would cross. Borders of 30
    // and 10 in a length of 20 become 15 and 5, which leaves an empty middle.
    if (both > length && both > 0.0f) {
        const float shrink = length / both;
        first *= shrink;
        second *= shrink;
    }
    cuts[0] = start;
    cuts[1] = start + first;
    cuts[2] = start + length - second;
    cuts[3] = start + length;
}

void AddRect(std::vector<UIVertex>& vertices, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
             engine::Color32 color) {
    // Parts without area add no vertices. This is how a border of zero drops its row or column of
    // the grid.
    if (x1 <= x0 || y1 <= y0) return;
    const Vector2 positions[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    const Vector2 uvs[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    AddCorners(vertices, positions, uvs, color);
}

void TileMiddle(std::vector<UIVertex>& vertices, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                Vector2 tile, engine::Color32 color) {
    if (x1 <= x0 || y1 <= y0) return;
    // A tile measures at least one unit on each side, which keeps the divisions below from
    // dividing by zero.
    float tileWidth = std::max(tile.x, 1.0f);
    float tileHeight = std::max(tile.y, 1.0f);
    const float columns = std::ceil((x1 - x0) / tileWidth);
    const float rows = std::ceil((y1 - y0) / tileHeight);
    if (columns * rows > static_cast<float>(kMaximumTiles)) {
        // The square root spreads the reduction over both axes: 128 by 128 tiles are 16384, four
        // times the maximum, so both sides double and 64 by 64 remain.
        const float grow = std::sqrt(columns * rows / static_cast<float>(kMaximumTiles));
        tileWidth *= grow;
        tileHeight *= grow;
    }
    for (float y = y0; y < y1; y += tileHeight) {
        const float top = std::min(y + tileHeight, y1);
        // A tile cut off by the edge shows only the matching share of the uv range: with 10 units
        // left for a tile of 40, a quarter of it. Scaling the full range into the rest would
        // squash the picture.
        const float vTop = v0 + (v1 - v0) * (top - y) / tileHeight;
        for (float x = x0; x < x1; x += tileWidth) {
            const float right = std::min(x + tileWidth, x1);
            AddRect(vertices, x, y, right, top, u0, v0, u0 + (u1 - u0) * (right - x) / tileWidth, vTop, color);
        }
    }
}

}  // namespace

void AddCorners(std::vector<UIVertex>& vertices, const Vector2 (&positions)[4], const Vector2 (&uvs)[4], engine::Color32 color) {
    for (int k = 0; k < 4; ++k) {
        UIVertex vertex;
        vertex.position = {positions[k].x, positions[k].y, 0.0f};
        vertex.color = color;
        vertex.uv0 = uvs[k];
        vertices.push_back(vertex);
    }
}

// The three columns and rows of a sliced picture, on screen and in the texture.
struct NineCuts {
    // In a border x is left, y bottom, z right and w top, so x and z cut the width while y and w
    // cut the height. Screen and uv cuts shrink separately: in a cramped rectangle the frame gets
    // smaller on screen but still shows its whole border from the texture.
    NineCuts(const Rect& rect, const Rect& uv, engine::Vector4 border, engine::Vector4 uvBorder) {
        Cuts(rect.x, rect.width, border.x, border.z, xs);
        Cuts(rect.y, rect.height, border.y, border.w, ys);
        Cuts(uv.x, uv.width, uvBorder.x, uvBorder.z, us);
        Cuts(uv.y, uv.height, uvBorder.y, uvBorder.w, vs);
    }
    float xs[4];
    float ys[4];
    float us[4];
    float vs[4];
};

void Sliced(std::vector<UIVertex>& vertices, const Rect& rect, const Rect& uv, engine::Vector4 border, engine::Vector4 uvBorder,
            engine::Color32 color) {
    const NineCuts cuts(rect, uv, border, uvBorder);
    const float* xs = cuts.xs;
    const float* ys = cuts.ys;
    const float* us = cuts.us;
    const float* vs = cuts.vs;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Index n and n + 1 bound a part in all four arrays, so each part on screen takes the
            // texture part at the same place in the grid.
            AddRect(vertices, xs[column], ys[row], xs[column + 1], ys[row + 1], us[column], vs[row], us[column + 1], vs[row + 1], color);
        }
    }
}

void Tiled(std::vector<UIVertex>& vertices, const Rect& rect, const Rect& uv, Vector2 tile, engine::Vector4 border,
           engine::Vector4 uvBorder, engine::Color32 color) {
    const NineCuts cuts(rect, uv, border, uvBorder);
    const float* xs = cuts.xs;
    const float* ys = cuts.ys;
    const float* us = cuts.us;
    const float* vs = cuts.vs;
    // The middle tiles at the size of the picture's own middle.
    const Vector2 middle{std::max(tile.x - border.x - border.z, 1.0f), std::max(tile.y - border.y - border.w, 1.0f)};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Edges repeat only along their length. Across it the tile size is the edge's own
            // thickness, so one tile spans it; the centre repeats both ways, and the corners are
            // drawn once.
            if (row == 1 || column == 1) {
                const Vector2 size{column == 1 ? middle.x : xs[column + 1] - xs[column], row == 1 ? middle.y : ys[row + 1] - ys[row]};
                TileMiddle(vertices, xs[column], ys[row], xs[column + 1], ys[row + 1], us[column], vs[row], us[column + 1], vs[row + 1],
                           size, color);
            } else {
                AddRect(vertices, xs[column], ys[row], xs[column + 1], ys[row + 1], us[column], vs[row], us[column + 1], vs[row + 1],
                        color);
            }
        }
    }
}

void Radial360(std::vector<UIVertex>& vertices, const Rect& rect, const Rect& uv, float amount, bool clockwise, engine::Color32 color) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    // Each quadrant in half-size units about the centre: `start` is the axis the fill leaves
    // from, `end` the one it reaches at the quadrant's end.
    const Vector2 up{0.0f, 1.0f};
    const Vector2 right{1.0f, 0.0f};
    const Vector2 quadrantStart[4] = {up, right, -up, -right};
    const float turn = clockwise ? 1.0f : -1.0f;
    const Vector2 centre = rect.center();
    const Vector2 half{rect.width * 0.5f, rect.height * 0.5f};
    const Vector2 uvCentre = uv.center();
    const Vector2 uvHalf{uv.width * 0.5f, uv.height * 0.5f};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        // Each quadrant takes its share of the turn in order: an amount of 0.6 is 2.4 quadrants,
        // so the first two are full, the third is filled to 0.4 and the loop stops at the fourth.
        const float filled = std::clamp(amount * 4.0f - static_cast<float>(quadrant), 0.0f, 1.0f);
        if (filled <= 0.0f) break;
        const Vector2 start = quadrantStart[quadrant];
        // A quarter turn clockwise of (x, y) is (y, -x).
        const Vector2 end = Vector2(start.y, -start.x) * turn;
        // Corners in (along end, along start) coordinates of the unit quadrant.
        const float angle = filled * 1.57079632679f;
        Vector2 local[4];
        local[0] = {0.0f, 0.0f};
        local[1] = {0.0f, 1.0f};
        // Up to 45 degrees the edge of the fill meets the side opposite the centre, and a triangle
        // is enough, so the last corner is repeated. Beyond that the quad takes in the quadrant's
        // corner and the edge slides down the other side: at 90 degrees the tangent is 0 and the
        // full square is covered.
        if (angle <= 0.785398163f) {
            local[2] = {std::tan(angle), 1.0f};
            local[3] = local[2];
        } else {
            local[2] = {1.0f, 1.0f};
            local[3] = {1.0f, std::tan(1.57079632679f - angle)};
        }
        Vector2 positions[4];
        Vector2 uvs[4];
        for (int k = 0; k < 4; ++k) {
            // The same unit point is scaled by the half sizes of the rectangle and of the uv area,
            // so the picture stays in place as the fill grows. In a rectangle that isn't square
            // the angle is stretched too: 45 degrees still points at the corner.
            const Vector2 unit = end * local[k].x + start * local[k].y;
            positions[k] = {centre.x + unit.x * half.x, centre.y + unit.y * half.y};
            uvs[k] = {uvCentre.x + unit.x * uvHalf.x, uvCentre.y + unit.y * uvHalf.y};
        }
        AddCorners(vertices, positions, uvs, color);
    }
}

}  // namespace torvane::platform::ui::ImageMesh
