#include "platform/render/Shader.h"

namespace torvane::platform::render {

namespace {

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUv;
layout(location = 3) in vec4 inColour;
uniform mat4 _ModelViewProjection;
uniform mat4 _Model;
out vec2 uv;
out vec4 colour;
out vec3 normal;
void main() {
    gl_Position = _ModelViewProjection * vec4(inPosition, 1.0);
    uv = inUv;
    colour = inColour;
    normal = mat3(_Model) * inNormal;
}
)";

constexpr const char* kUnlitFragment = R"(#version 330 core
in vec2 uv;
in vec4 colour;
in vec3 normal;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 fragment;
void main() {
    fragment = colour * _Color * texture(_MainTex, uv);
}
)";

constexpr const char* kLitFragment = R"(#version 330 core
in vec2 uv;
in vec4 colour;
in vec3 normal;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _LightDirection;
out vec4 fragment;
void main() {
    vec4 base = colour * _Color * texture(_MainTex, uv);
    vec3 toLight = -normalize(_LightDirection.xyz + vec3(0.0, 0.0, 1e-6));
    float light = 0.35 + 0.65 * max(dot(normalize(normal), toLight), 0.0);
    fragment = vec4(base.rgb * light, base.a);
}
)";

constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 inPosition;
layout(location = 2) in vec2 inUv;
layout(location = 3) in vec4 inColour;
uniform vec2 _ScreenSize;
out vec2 uv;
out vec4 colour;
void main() {
    gl_Position = vec4(inPosition / _ScreenSize * 2.0 - 1.0, 0.0, 1.0);
    uv = inUv;
    colour = inColour;
}
)";

constexpr const char* kUiFragment = R"(#version 330 core
in vec2 uv;
in vec4 colour;
uniform sampler2D _MainTex;
out vec4 fragment;
void main() {
    fragment = colour * texture(_MainTex, uv);
}
)";

// Mixes two pictures over the same uvs; the factor is held to 0..1 so that a fade's last
// step past its end shows the second picture, not beyond it.
constexpr const char* kUiBlendFragment = R"(#version 330 core
in vec2 uv;
in vec4 colour;
uniform sampler2D _MainTex;
uniform sampler2D _LerpTexture;
uniform float _LerpFactor;
out vec4 fragment;
void main() {
    fragment = colour * mix(texture(_MainTex, uv), texture(_LerpTexture, uv), clamp(_LerpFactor, 0.0, 1.0));
}
)";

}  // namespace

std::shared_ptr<const Shader> Shader::Unlit() {
    static const auto shader = std::make_shared<const Shader>("Unlit", kMeshVertex, kUnlitFragment);
    return shader;
}

std::shared_ptr<const Shader> Shader::Lit() {
    static const auto shader = std::make_shared<const Shader>("Lit", kMeshVertex, kLitFragment);
    return shader;
}

std::shared_ptr<const Shader> Shader::Ui() {
    static const auto shader = std::make_shared<const Shader>("UI", kUiVertex, kUiFragment);
    return shader;
}

std::shared_ptr<const Shader> Shader::UiBlend() {
    static const auto shader = std::make_shared<const Shader>("UI Blend", kUiVertex, kUiBlendFragment);
    return shader;
}

}  // namespace torvane::platform::render
