#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/math/Color.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraPipeline.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/pipeline/CommandBuffer.h"
#include "platform/render/pipeline/RecordingBackend.h"
#include "platform/render/post/PostStackFeature.h"

namespace torvane {

// The look of a scene's cameras: its volumes (from the scene's "Volumes.json"), the fog
// colour, and the post-processing stack run over each frame. A camera draws into a
// half-float target of the frame's size, the stack runs over it, and the result is copied
// into the frame. On a renderer without GL the stack runs into a recording, whose log is the
// frame's list of passes.
//
// Settings, later over earlier: the volumes by priority, the camera's role ("race",
// "preview", "raceEnd", or a menu scene's own, any name under "cameras"), the quality level ("low", "medium", "high") and the effects the
// command line allows.
class ScenePostStack {
public:
    struct Options {
        std::string quality = "high";
        // Component names of the effects allowed to run; none: all.
        std::optional<std::vector<std::string>> effects;
        // Keep the log of each frame's passes on GL too.
        bool record = false;
    };

    // A scene's look from its folder under data/ ("TrackScenes/CanyonRun"); a scene without
    // the file has no effect. Authoring problems are logged as warnings and skipped.
    static std::unique_ptr<ScenePostStack> Load(const std::string& sceneFolder, const Options& options);
    // From a document of the same form as the file; `source` names it in warnings.
    static std::unique_ptr<ScenePostStack> FromJson(const nlohmann::json& document, const std::string& source, const Options& options);
    ~ScenePostStack();

    // Draws the moving objects' motion since the last frame into the motion vectors.
    using MotionDraw = std::function<void(platform::render::Renderer& renderer, const platform::engine::Matrix4x4& viewProjection,
                                          const platform::engine::Matrix4x4& previousViewProjection)>;

    // Draws the camera (through `draw`) with its role's settings and the stack.
    void Render(platform::render::Renderer& renderer, platform::render::Camera& camera, const std::string& role,
                const platform::render::CameraPipeline::SceneDraw& draw, const MotionDraw& motion = {});

    platform::engine::Color fogColor() const { return _fogColor; }
    // The settings a camera of that role sees.
    const platform::render::VolumeStack& Evaluate(const std::string& role);
    // The passes of the last frame: always on a renderer without GL, on GL when asked to record.
    const platform::render::RecordingBackend& recording() const { return _recording; }

private:
    ScenePostStack();
    platform::render::RenderingData CameraFrame(const platform::render::Camera& camera, int width, int height) const;

    platform::render::ShaderLibrary _shaders;
    std::unique_ptr<platform::render::PostStackFeature> _feature;
    platform::render::VolumeStack _stack;
    std::vector<platform::render::VolumeProfile> _volumes;
    std::vector<float> _priorities;
    std::map<std::string, platform::render::VolumeProfile> _roles;
    platform::render::VolumeProfile _restrictions;
    // What every role takes: the quality level, then the command line.
    platform::render::VolumeProfile _anyRole;
    platform::engine::Color _fogColor;
    platform::render::CommandBufferPool _pool;
    platform::render::RecordingBackend _recording;
    struct Gl;
    std::unique_ptr<Gl> _gl;
    bool _record = false;
    std::shared_ptr<platform::render::RenderTarget> _color;
};

}  // namespace torvane
