#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/MirrorReflection.h"
#include "simulation/track/BuiltTrack.h"

namespace torvane {

// The wet or polished stretches of a track's road, from its scene's "Surfaces.json": each a
// strip laid a little over the road between two distances along it, lit as the scene is, that
// shows the planar reflection of what stands above it. The strips sit on the layer that
// reflections never show, so that none draws into its own reflection.
//
//   {"mirrors": [{"from": 20, "to": 110, "inset": 1, "color": [r, g, b, a], "reflectivity": 0.5,
//                 "textureSize": 256}]}
class TrackMirrors {
public:
    static constexpr int kSurfaceLayer = 4;

    struct Strip {
        // Metres along the road's centre.
        float from = 0.0f;
        float to = 0.0f;
        // Metres kept dry at each edge.
        float inset = 0.5f;
        platform::engine::Color color{0.18f, 0.19f, 0.21f, 1.0f};
        float reflectivity = 0.5f;
        int textureSize = 256;
    };

    // Strips of the scene's folder under data/ ("TrackScenes/CanyonRun"); none without the file.
    // Authoring problems are logged as warnings and the strip skipped.
    static std::unique_ptr<TrackMirrors> Load(const std::string& sceneFolder, const BuiltTrack& track,
                                              const platform::engine::Transform* trackRoot);
    static std::unique_ptr<TrackMirrors> FromJson(const nlohmann::json& document, const std::string& source, const BuiltTrack& track,
                                                  const platform::engine::Transform* trackRoot);
    ~TrackMirrors();

    // The strips' mirrors, in the file's order.
    std::vector<platform::render::MirrorReflection*> Mirrors() const;
    // When `camera` draws one strip's reflection through `viewProjection`, the part of the
    // screen the strip covers in the source camera's view (with a margin for the texture's
    // filtering): all of the reflection that ever shows. None for another camera, or when the
    // strip reaches behind the eye.
    std::optional<platform::render::Frustum::ScreenArea> ReflectedArea(const platform::render::Camera& camera,
                                                                       const platform::engine::Matrix4x4& viewProjection) const;

    // The scene's surface shader: the scene's light and fog over the road's colour mixed with the
    // reflection by "_Reflectivity".
    static std::shared_ptr<const platform::render::Shader> WetShader();

private:
    TrackMirrors() = default;
    void Add(const Strip& strip, const BuiltTrack& track, const platform::engine::Transform* trackRoot, const std::string& source);

    std::vector<platform::engine::Ref<platform::render::MirrorReflection>> _mirrors;
};

}  // namespace torvane
