/*
 * Gives printable names for formats and filters, finds a shader's pass by tag, supplies the shared
 * vertex program, and keeps a table of shaders by name.
 */
#include "platform/render/pipeline/PassShader.h"

#include "platform/render/pipeline/RenderTextureDescriptor.h"

namespace torvane::platform::render {

const char* FormatName(RenderTextureFormat format) {
    switch (format) {
        case RenderTextureFormat::Default: return "RGBA16F";
        case RenderTextureFormat::R8: return "R8";
        case RenderTextureFormat::RGHalf: return "RG16F";
    }
    return "?";
}

const char* FilterName(FilterMode filter) { return filter == FilterMode::Point ? "point" : "bilinear"; }

int PassShader::FindPass(std::string_view tag) const {
    for (std::size_t i = 0; i < _passes.size(); ++i) {
        if (_passes[i].tag == tag) return static_cast<int>(i);
    }
    return -1;
}

// Vertex ids 0, 1, 2 give corners (0,0), (2,0), (0,2) and so positions (-1,-1), (3,-1), (-1,3).
// The part inside clip space is the whole target, with uv running from 0 to 1.
const char* PassShader::FullScreenVertex() {
    return R"(#version 330 core
out vec2 uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

void ShaderLibrary::Add(std::shared_ptr<const PassShader> shader) {
    // A shader of the same name is replaced; whoever holds the old one keeps it alive. std::move
    // is only a cast, so name() can still be read for the key.
    if (shader) _shaders[shader->name()] = std::move(shader);
}

void ShaderLibrary::Remove(std::string_view name) {
    const auto found = _shaders.find(name);
    if (found != _shaders.end()) _shaders.erase(found);
}

std::shared_ptr<const PassShader> ShaderLibrary::Find(std::string_view name) const {
    const auto found = _shaders.find(name);
    return found == _shaders.end() ? nullptr : found->second;
}

}  // namespace torvane::platform::render
