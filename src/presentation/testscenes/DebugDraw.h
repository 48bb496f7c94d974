#pragma once

#include <span>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace torvane::Scripts::Debug {

// One debug line and the seconds it has left to show; a line of time 0 shows for one frame.
struct DebugLine {
    platform::engine::Vector3 from;
    platform::engine::Vector3 to;
    platform::engine::Color color;
    float timeLeft = 0.0f;
};

// Boxes and polygons drawn as timed debug lines, for looking at collision shapes by hand.
class DebugDraw {
public:
    // The eight corners of the box, as two faces of four joined corner to corner.
    static void DrawCube(platform::engine::Color color, float time, platform::engine::Quaternion rotation,
                         platform::engine::Vector3 halfSize, platform::engine::Vector3 translation);
    // The first and second halves of the vertices each as a closed polygon, vertex i of the
    // first joined to vertex i of the second.
    static void DrawPyramid(platform::engine::Color color, float time, std::span<const platform::engine::Vector3> vertices);
    // A closed polygon through the vertices.
    static void DrawPolygon(platform::engine::Color color, float time, std::span<const platform::engine::Vector3> vertices);
    static void DrawLine(platform::engine::Color color, float time, platform::engine::Vector3 from, platform::engine::Vector3 to);

    static const std::vector<DebugLine>& Lines();
    // After a frame is drawn: lines whose time has run out go.
    static void Advance(float deltaTime);
    static void Clear();
};

}  // namespace torvane::Scripts::Debug
