/*
 * Keeps one list of timed lines for the whole program and breaks larger shapes down into it: a box
 * becomes two rings of corners, a ring becomes a closed polygon, and a polygon becomes single
 * lines. Nothing is rendered here; a view reads the list, and Advance must follow that reading, or
 * lines of time 0 are dropped before they show.
 */
#include "presentation/testscenes/DebugDraw.h"

#include <algorithm>
#include <array>

namespace torvane::Scripts::Debug {

using platform::engine::Color;
using platform::engine::Quaternion;
using platform::engine::Vector3;

namespace {

std::vector<DebugLine>& Store() {
    static std::vector<DebugLine> lines;
    return lines;
}

}  // namespace

void DebugDraw::DrawCube(Color color, float time, Quaternion rotation, Vector3 halfSize, Vector3 translation) {
    const float x = halfSize.x;
    const float y = halfSize.y;
    const float z = halfSize.z;
    // Both faces list their corners in the same order, so corner i lies straight above corner i +
    // 4 and the joins become the upright edges. Four lines for each face and four joins make
    // twelve.
    std::array<Vector3, 8> corners{Vector3(x, y, z),  Vector3(-x, y, z),  Vector3(-x, y, -z),  Vector3(x, y, -z),
                                   Vector3(x, -y, z), Vector3(-x, -y, z), Vector3(-x, -y, -z), Vector3(x, -y, -z)};
    for (Vector3& corner : corners) corner = translation + rotation * corner;
    DrawPyramid(color, time, corners);
}

void DebugDraw::DrawPyramid(Color color, float time, std::span<const Vector3> vertices) {
    // With an odd count the last vertex is left out.
    const std::size_t half = vertices.size() / 2;
    DrawPolygon(color, time, vertices.first(half));
    DrawPolygon(color, time, vertices.subspan(half, half));
    if (vertices.size() < 2) return;
    for (std::size_t i = 0; i < half; ++i) DrawLine(color, time, vertices[i], vertices[half + i]);
}

void DebugDraw::DrawPolygon(Color color, float time, std::span<const Vector3> vertices) {
    if (vertices.empty()) return;
    // The remainder brings the last vertex back to the first: of four vertices, index 3 joins to
    // 0.
    for (std::size_t i = 0; i < vertices.size(); ++i) DrawLine(color, time, vertices[i], vertices[(i + 1) % vertices.size()]);
}

void DebugDraw::DrawLine(Color color, float time, Vector3 from, Vector3 to) { Store().push_back({from, to, color, time}); }

const std::vector<DebugLine>& DebugDraw::Lines() { return Store(); }

void DebugDraw::Advance(float deltaTime) {
    auto& lines = Store();
    for (DebugLine& line : lines) line.timeLeft -= deltaTime;
    // The negated test also removes a line whose time is NaN, which would otherwise stay until
    // Clear.
    std::erase_if(lines, [](const DebugLine& line) { return !(line.timeLeft > 0.0f); });
}

void DebugDraw::Clear() { Store().clear(); }

}  // namespace torvane::Scripts::Debug
