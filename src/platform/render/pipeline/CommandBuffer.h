#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector4.h"
#include "platform/render/Batch2D.h"
#include "platform/render/pipeline/PassMaterial.h"
#include "platform/render/pipeline/RenderTextureDescriptor.h"

namespace torvane::platform::render {

// What a pass records; a backend carries it out when the buffer is executed.
namespace command {
struct GetTemporaryRT {
    std::string name;
    RenderTextureDescriptor descriptor;
    FilterMode filter = FilterMode::Point;
};
struct ReleaseTemporaryRT {
    std::string name;
};
// Colour not loaded and stored, depth neither: the target is drawn over whole.
struct SetRenderTarget {
    RenderTargetIdentifier target;
};
struct ClearRenderTarget {
    bool depth = true;
    bool color = true;
    engine::Color value = engine::Color::Black();
};
// A full-screen draw of `source` into `destination`; without a material a plain copy.
struct Blit {
    RenderTargetIdentifier source;
    RenderTargetIdentifier destination;
    const PassMaterial* material = nullptr;
    int pass = 0;
};
struct SetGlobalTexture {
    std::string name;
    RenderTargetIdentifier target;
};
struct SetGlobalMatrix {
    std::string name;
    engine::Matrix4x4 value;
};
struct SetGlobalFloat {
    std::string name;
    float value = 0.0f;
};
struct SetViewport {
    PixelRect rect;
};
// A scissor rectangle, or none.
struct SetScissor {
    std::optional<PixelRect> rect;
};
struct SetViewProjection {
    engine::Matrix4x4 view;
    engine::Matrix4x4 projection;
};
// The scene's objects drawn with the shader passes of that tag, on the layers of the mask.
struct DrawRenderers {
    std::string passTag;
    unsigned layerMask = ~0u;
};
// Back faces become front faces while set: a mirrored view turns every triangle over.
struct SetInvertCulling {
    bool invert = false;
};
}  // namespace command

using Command =
    std::variant<command::GetTemporaryRT, command::ReleaseTemporaryRT, command::SetRenderTarget, command::ClearRenderTarget, command::Blit,
                 command::SetGlobalTexture, command::SetGlobalMatrix, command::SetGlobalFloat, command::SetViewport, command::SetScissor,
                 command::SetViewProjection, command::DrawRenderers, command::SetInvertCulling>;

// A named list of commands. Recording does nothing by itself; the render context's
// ExecuteCommandBuffer hands the list to the backend, and Clear empties it for reuse.
class CommandBuffer {
public:
    explicit CommandBuffer(std::string name = {}) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::vector<Command>& commands() const { return _commands; }
    void Clear() { _commands.clear(); }

    void GetTemporaryRT(std::string name, int width, int height, int depthBits, FilterMode filter, RenderTextureFormat format);
    void GetTemporaryRT(std::string name, const RenderTextureDescriptor& descriptor, FilterMode filter);
    void ReleaseTemporaryRT(std::string name) { _commands.emplace_back(command::ReleaseTemporaryRT{std::move(name)}); }
    void SetRenderTarget(RenderTargetIdentifier target) { _commands.emplace_back(command::SetRenderTarget{std::move(target)}); }
    void ClearRenderTarget(bool depth, bool color, engine::Color value) {
        _commands.emplace_back(command::ClearRenderTarget{depth, color, value});
    }
    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier destination, const PassMaterial* material = nullptr, int pass = 0) {
        _commands.emplace_back(command::Blit{std::move(source), std::move(destination), material, pass});
    }
    void SetGlobalTexture(std::string name, RenderTargetIdentifier target) {
        _commands.emplace_back(command::SetGlobalTexture{std::move(name), std::move(target)});
    }
    void SetGlobalMatrix(std::string name, const engine::Matrix4x4& value) {
        _commands.emplace_back(command::SetGlobalMatrix{std::move(name), value});
    }
    void SetGlobalFloat(std::string name, float value) { _commands.emplace_back(command::SetGlobalFloat{std::move(name), value}); }
    void SetViewport(PixelRect rect) { _commands.emplace_back(command::SetViewport{rect}); }
    void EnableScissorRect(PixelRect rect) { _commands.emplace_back(command::SetScissor{rect}); }
    void DisableScissorRect() { _commands.emplace_back(command::SetScissor{std::nullopt}); }
    void SetViewProjectionMatrices(const engine::Matrix4x4& view, const engine::Matrix4x4& projection) {
        _commands.emplace_back(command::SetViewProjection{view, projection});
    }
    void DrawRenderers(std::string passTag, unsigned layerMask) {
        _commands.emplace_back(command::DrawRenderers{std::move(passTag), layerMask});
    }
    void SetInvertCulling(bool invert) { _commands.emplace_back(command::SetInvertCulling{invert}); }

private:
    std::string _name;
    std::vector<Command> _commands;
};

// Command buffers by name, reused: a pass takes one for its execute step and gives it back
// in the same step.
class CommandBufferPool {
public:
    CommandBuffer* Get(std::string name);
    void Release(CommandBuffer* buffer);
    // Buffers taken and not given back.
    int taken() const { return _taken; }

private:
    std::vector<std::unique_ptr<CommandBuffer>> _free;
    std::vector<std::unique_ptr<CommandBuffer>> _inUse;
    int _taken = 0;
};

// One line of text per command, as the recording log writes them.
std::string Describe(const Command& command);

}  // namespace torvane::platform::render
