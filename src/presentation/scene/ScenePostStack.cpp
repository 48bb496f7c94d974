/*
 * Builds post-processing settings from a scene's JSON and runs the effect chain over a camera's
 * picture. Loading merges the quality level and the effect restrictions into one profile, which is
 * then laid over each camera's own, so the later layer wins. Rendering first evaluates the stack
 * for the camera's role, since the frame data points at that same stack. The scene is then drawn
 * into the current frame or an intermediate target, and the chain goes as command buffers to the
 * GL backend, to a recording, or to both.
 */
#include "presentation/scene/ScenePostStack.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/core/Logger.h"
#include "platform/engine/services/Resources.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/pipeline/GlCommandBackend.h"
#include "platform/render/post/PostShaders.h"
#include "platform/render/post/PostStackSettings.h"
#include "presentation/scene/RaceScene.h"

namespace torvane {

namespace render = platform::render;
using nlohmann::json;

namespace {

// Render registers the GL objects under these names, and the chain and the final copy look them up
// by the same names, so both sides must share the constants.
constexpr const char* kColorTarget = "_CameraColorTexture";
constexpr const char* kDepthTexture = "_CameraDepthTexture";
constexpr const char* kFrameTarget = "_Frame";

// Numbers of a setting as the file gives them: a bool, a number, or an array of numbers.
std::optional<std::vector<float>> Numbers(const json& value) {
    // A bool becomes a single 1 or 0, so a switch and a number reach a parameter in the same form.
    if (value.is_boolean()) return std::vector<float>{value.get<bool>() ? 1.0f : 0.0f};
    if (value.is_number()) return std::vector<float>{value.get<float>()};
    if (!value.is_array()) return std::nullopt;
    std::vector<float> numbers;
    // One item that is not a number rejects the whole array, while an empty array gives an empty
    // list, not nullopt.
    for (const json& item : value) {
        if (!item.is_number()) return std::nullopt;
        numbers.push_back(item.get<float>());
    }
    return numbers;
}

// {"BloomDual": {"on": true, "intensity": 0.8}, ...} into a profile.
render::VolumeProfile ReadProfile(const json& components, const std::string& where) {
    render::VolumeProfile profile;
    if (!components.is_object()) {
        Logger::LogWarning("[Render] {0}: the settings are not an object", where);
        return profile;
    }
    for (const auto& [name, parameters] : components.items()) {
        // An unknown name costs only its own entry; the remaining effects are still read.
        auto component = render::MakePostStackSettings(name);
        if (!component) {
            Logger::LogWarning("[Render] {0}: no effect named {1}", where, name);
            continue;
        }
        if (parameters.is_object()) {
            for (const auto& [parameterName, value] : parameters.items()) {
                render::VolumeParameterBase* parameter = component->Find(parameterName);
                const auto numbers = Numbers(value);
                // The order of the tests matters: the parameter and the numbers are used only once
                // both are known to exist. A setting that fails is reported, and the component's
                // other settings still apply.
                if (parameter == nullptr || !numbers || !parameter->OverrideFromNumbers(*numbers)) {
                    Logger::LogWarning("[Render] {0}: {1}.{2} is not a setting of that kind", where, name, parameterName);
                }
            }
        }
        // The component is added even when its parameters are not an object; it then carries no
        // override from the file.
        profile.Add(std::move(component));
    }
    return profile;
}

// `over` laid on `base`: what `over` overrides wins.
void Merge(render::VolumeProfile& base, const render::VolumeProfile& over) {
    for (const auto& component : over.components()) {
        render::VolumeComponent* held = base.Find(component->name());
        // A component missing from the base is added in its default form first, then looked up
        // again so that the overrides land on the copy the base holds.
        if (held == nullptr) {
            base.Add(component->MakeDefault());
            held = base.Find(component->name());
        }
        held->OverrideFrom(*component);
    }
}

}  // namespace

// The race's scene is lit within 0..1: its chain runs in 8 bits, which Mesa samples fastest.
struct ScenePostStack::Gl {
    render::GlCommandBackend backend{false};
};

namespace {

// Hands each buffer to both: the GPU draws, the recording keeps the log.
class TeeBackend final : public render::RenderBackend {
public:
    // Holds references only, so both backends must outlive it. The first one executes a buffer
    // before the second sees it.
    TeeBackend(render::RenderBackend& first, render::RenderBackend& second) : _first(first), _second(second) {}
    void Execute(const render::CommandBuffer& buffer) override {
        _first.Execute(buffer);
        _second.Execute(buffer);
    }

private:
    render::RenderBackend& _first;
    render::RenderBackend& _second;
};

}  // namespace

// The fog starts as the sky's colour and keeps it unless the document gives a valid one. The
// shaders are added before the feature is built on them.
ScenePostStack::ScenePostStack() : _fogColor(RaceScene::Sky) {
    render::AddPostStackShaders(_shaders);
    _feature = std::make_unique<render::PostStackFeature>(_shaders);
    render::RegisterPostStackSettings(_stack);
}

// Defined here, where Gl is a complete type, as destroying the owned Gl requires.
ScenePostStack::~ScenePostStack() = default;

std::unique_ptr<ScenePostStack> ScenePostStack::Load(const std::string& sceneFolder, const Options& options) {
    const std::string path = sceneFolder + "/Volumes.json";
    const auto document = platform::engine::Resources::LoadJson(path);
    // A file that does not load counts as an empty object, so the options still take effect. The
    // path goes along to name the source in warnings.
    return FromJson(document ? *document : json::object(), path, options);
}

std::unique_ptr<ScenePostStack> ScenePostStack::FromJson(const json& document, const std::string& source, const Options& options) {
    std::unique_ptr<ScenePostStack> look(new ScenePostStack());
    look->_record = options.record;
    if (const auto fog = document.find("fogColor"); fog != document.end()) {
        const auto numbers = Numbers(*fog);
        // Exactly four numbers are accepted; with three or five the sky's colour stays and a
        // warning is logged.
        if (numbers && numbers->size() == 4) {
            look->_fogColor = platform::engine::Color((*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]);
        } else {
            Logger::LogWarning("[Render] {0}: fogColor is not four numbers", source);
        }
    }
    if (const auto volumes = document.find("volumes"); volumes != document.end() && volumes->is_array()) {
        for (const json& volume : *volumes) {
            const float priority = volume.value("priority", 0.0f);
            // Profiles and priorities grow together, so one index means the same volume in both
            // lists; Evaluate pairs them that way. A volume without a priority gets 0.
            look->_volumes.push_back(ReadProfile(volume.value("components", json::object()), source));
            look->_priorities.push_back(priority);
        }
    }
    render::VolumeProfile quality;
    // When the level is not in the document the profile stays empty, and merging it below changes
    // nothing.
    if (const auto levels = document.find("quality"); levels != document.end() && levels->contains(options.quality)) {
        quality = ReadProfile((*levels)[options.quality], source + " quality " + options.quality);
    }
    // The list names the effects that may run. With only BloomDual in it, the other four get "on"
    // set to 0; an empty list switches off all five, and no list restricts nothing.
    if (options.effects) {
        for (const char* name : {"Occlusion", "HeightFog", "DepthOfField", "BloomDual", "MotionBlur"}) {
            if (std::find(options.effects->begin(), options.effects->end(), name) != options.effects->end()) continue;
            auto off = render::MakePostStackSettings(name);
            off->Find("on")->OverrideFromNumbers(std::vector<float>{0.0f});
            look->_restrictions.Add(std::move(off));
        }
    }
    // Restrictions go on after the quality level, so an effect left out of the list stays off even
    // if the level turns it on.
    Merge(look->_anyRole, quality);
    Merge(look->_anyRole, look->_restrictions);
    if (const auto cameras = document.find("cameras"); cameras != document.end() && cameras->is_object()) {
        for (const auto& [role, components] : cameras->items()) {
            render::VolumeProfile profile = ReadProfile(components, source + " camera " + role);
            // The shared profile is laid on last and beats the camera's own settings: a camera
            // with "on" at 1 ends with 0 if the effect is restricted, and keeps the values that
            // nothing overrides.
            Merge(profile, look->_anyRole);
            look->_roles.emplace(role, std::move(profile));
        }
    }
    return look;
}

const render::VolumeStack& ScenePostStack::Evaluate(const std::string& role) {
    std::vector<render::VolumeStack::Volume> volumes;
    volumes.reserve(_volumes.size());
    for (std::size_t i = 0; i < _volumes.size(); ++i) volumes.push_back({&_volumes[i], _priorities[i]});
    // A role without an entry of its own falls back to the shared profile. The returned stack is
    // the member itself, so the next call overwrites the result.
    const auto found = _roles.find(role);
    _stack.Evaluate(volumes, found != _roles.end() ? &found->second : &_anyRole);
    return _stack;
}

render::RenderingData ScenePostStack::CameraFrame(const render::Camera& camera, int width, int height) const {
    render::RenderingData data;
    render::CameraData& frame = data.camera;
    frame.id = static_cast<std::uint64_t>(camera.instanceId());
    frame.scaledPixelWidth = width;
    frame.scaledPixelHeight = height;
    frame.fieldOfView = camera.fieldOfView;
    frame.nearClipPlane = camera.nearClipPlane;
    frame.farClipPlane = camera.farClipPlane;
    frame.orthographic = camera.orthographic;
    frame.isPreview = camera.cameraType == render::Camera::CameraType::Preview;
    frame.isReflection = camera.cameraType == render::Camera::CameraType::Reflection;
    frame.worldToCamera = camera.worldToCameraMatrix();
    frame.cameraToWorld = frame.worldToCamera.Inverse();
    // The height is raised to at least 1 to keep the aspect from dividing by zero.
    frame.projection = camera.ProjectionMatrix(static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
    frame.targetDescriptor = {width, height, 24, render::RenderTextureFormat::Default, 1};
    // Points at the member stack rather than a copy, so Evaluate must have run for this camera's
    // role before the data is used.
    frame.volumes = &_stack;
    data.fogColor = _fogColor;
    return data;
}

void ScenePostStack::Render(render::Renderer& renderer, render::Camera& camera, const std::string& role,
                            const render::CameraPipeline::SceneDraw& draw, const MotionDraw& motion) {
    const render::VolumeStack& stack = Evaluate(role);
    const bool anyEffect = std::any_of(stack.components().components().begin(), stack.components().components().end(),
                                       [](const auto& component) { return component->IsActive(); });
    render::CameraPipeline pipeline(renderer, draw);
    const int width = renderer.frameWidth();
    const int height = renderer.frameHeight();
    auto* gl = dynamic_cast<render::GlRenderer*>(&renderer);
    // With no active effect, or for a reflection camera, the scene is drawn straight to the
    // current target and the chain is skipped.
    if (!anyEffect || camera.cameraType == render::Camera::CameraType::Reflection) {
        pipeline.Render(camera);
        return;
    }
    const render::RenderingData data = CameraFrame(camera, width, height);
    // Without a GL renderer the scene is drawn as usual and the chain goes only into the
    // recording, whatever the record option says.
    if (gl == nullptr) {
        pipeline.Render(camera);
        _recording.Clear();
        render::ScriptableRenderContext context(_recording, _pool);
        render::RenderPostStack(*_feature, context, data, kColorTarget, kDepthTexture);
        return;
    }
    // An offscreen frame is a target with a readable depth already: the camera draws into it
    // and the chain ends in it. A window's own picture is not, and takes a copy at the end.
    const auto current = renderer.SwitchTarget(nullptr);
    // SwitchTarget returns the target it replaces, so the call above reads the current one and
    // this call puts it back.
    renderer.SwitchTarget(current);
    const auto frame = current ? gl->ObjectsOf(current) : gl->FrameObjects();
    const bool intoFrame = frame.framebuffer != 0 && frame.depth != 0;
    if (!intoFrame) {
        // The intermediate target is kept between frames and made anew only when the size changes.
        if (!_color || _color->width() != width || _color->height() != height) {
            _color = std::make_shared<render::RenderTarget>(width, height, "camera", render::RenderTarget::Format::Rgba8);
        }
        renderer.SwitchTarget(_color);
    }
    pipeline.Render(camera);
    if (!intoFrame) renderer.SwitchTarget(current);
    // Made on the first frame that needs it and kept for later ones.
    if (!_gl) _gl = std::make_unique<Gl>();
    render::GlCommandBackend& backend = _gl->backend;
    const auto objects = intoFrame ? frame : gl->ObjectsOf(_color);
    // Registered on each call, because the target and its size may differ from the last one. When
    // drawing into the frame, the colour and frame names lead to the same framebuffer.
    backend.RegisterTarget(kColorTarget, {objects.framebuffer, objects.color, 0, width, height});
    backend.RegisterTexture(kDepthTexture, objects.depth, width, height);
    backend.RegisterTarget(kFrameTarget, {frame.framebuffer, frame.color, 0, width, height});
    const render::MotionVectorPass& vectors = _feature->motionBlurPass().motionVectorPass();
    // Runs while the chain executes, when the motion vector pass asks for its renderers; other
    // tags are ignored. It captures locals by reference, so it is valid only during this call.
    backend.drawRenderers = [&](const std::string& tag, unsigned, const platform::engine::Matrix4x4& view,
                                const platform::engine::Matrix4x4& projection) {
        if (tag != render::MotionVectorPass::ShaderTagIdName) return;
        const platform::engine::Matrix4x4 now = projection * view;
        // With no earlier matrix for this camera, the current one stands in for it, so the camera
        // itself adds no motion.
        const platform::engine::Matrix4x4* before = vectors.PreviousVP(data.camera.id);
        render::DrawMotionVectorRenderers(renderer, now, before ? *before : now, camera.cullingMask);
        if (motion) motion(renderer, now, before ? *before : now);
    };
    TeeBackend tee(backend, _recording);
    // Clearing first leaves the log with this frame alone; when recording is off, the old log is
    // left as it is.
    if (_record) _recording.Clear();
    render::ScriptableRenderContext context(_record ? static_cast<render::RenderBackend&>(tee) : backend, _pool);
    render::RenderPostStack(*_feature, context, data, kColorTarget, kDepthTexture);
    // Dropped before returning, since the backend outlives the locals the callback refers to.
    backend.drawRenderers = nullptr;
    if (!intoFrame) {
        // The chain ended in the intermediate target, so its result is copied to the frame. The
        // buffer goes back to the pool only after it has been executed.
        render::CommandBuffer* copy = _pool.Get("FinalBlit");
        copy->Blit(kColorTarget, kFrameTarget);
        context.ExecuteCommandBuffer(*copy);
        _pool.Release(copy);
    }
    // Back to the renderer's own state for what is drawn over the scene.
    renderer.SwitchTarget(current);
}

}  // namespace torvane
