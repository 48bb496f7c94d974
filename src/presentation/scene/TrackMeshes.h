#pragma once

#include <memory>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/render/Mesh.h"
#include "simulation/track/BuiltTrack.h"

namespace torvane {

// The drawable form of a built track, in the track's own space: the road with its kerbs in
// alternating red and white, the walls, and the ground the track stands on. Each triangle has
// vertices of its own, so the colours and normals of neighbours never blend.
struct TrackMeshes {
    static constexpr platform::engine::Color32 Tarmac{72, 74, 80, 255};
    static constexpr platform::engine::Color32 KerbRed{200, 36, 32, 255};
    static constexpr platform::engine::Color32 KerbWhite{236, 236, 236, 255};
    static constexpr platform::engine::Color32 Wall{150, 156, 170, 255};
    static constexpr platform::engine::Color32 Grass{70, 128, 58, 255};
    // Kerb stripes change colour every this many cross-sections.
    static constexpr int KerbStripeSections = 2;
    // The ground reaches this far past the track's outline, m.
    static constexpr float GroundMargin = 400.0f;
    // And lies this far below the track's lowest point, so that it never shows through the road.
    static constexpr float GroundDrop = 0.3f;

    // The road and the walls are also cut into squares of the ground plan this wide, m, so
    // that a view draws only the squares it may see.
    static constexpr float BlockSize = 50.0f;

    std::shared_ptr<platform::render::Mesh> road;
    std::shared_ptr<platform::render::Mesh> walls;
    std::shared_ptr<platform::render::Mesh> ground;
    // The same triangles as road and walls together, each in the square its centre lies in.
    std::vector<std::shared_ptr<platform::render::Mesh>> blocks;

    static TrackMeshes Build(const BuiltTrack& track);
};

}  // namespace torvane
