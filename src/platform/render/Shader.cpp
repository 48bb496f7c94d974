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

constexpr const char* kUiPlainFragment = R"(#version 330 core
in vec4 colour;
out vec4 fragment;
void main() {
    fragment = colour;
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

constexpr const char* kUiLocalVertex = R"(#version 330 core
layout(location = 0) in vec2 inPosition;
layout(location = 2) in vec2 inUv;
layout(location = 3) in vec4 inColour;
layout(location = 4) in vec2 inUv1;
uniform vec2 _ScreenSize;
out vec2 uv;
out vec2 local;
out vec4 colour;
void main() {
    gl_Position = vec4(inPosition / _ScreenSize * 2.0 - 1.0, 0.0, 1.0);
    uv = inUv;
    local = inUv1;
    colour = inColour;
}
)";

// A band of _Color laid over the picture, its alpha kept. uv1 is the element's local position
// and "_Bounds" (xMin, yMin, xMax, yMax) its extent in the same units, so the band's place and
// "_Width" are fractions of the element along _Direction.xy: 0 where the element starts along
// it, 1 where it ends. Each cycle of _TimeStep seconds (at least _CicleTime) the band's centre
// runs from just before the start to just past the end in its first _CicleTime seconds, and
// nothing shows for the rest. _Direction.z of -1 fades the band from its centre out to both
// edges; otherwise it is solid.
constexpr const char* kUiHighlightFragment = R"(#version 330 core
in vec2 uv;
in vec2 local;
in vec4 colour;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _Direction;
uniform float _Width;
uniform float _CicleTime;
uniform float _TimeStep;
uniform vec4 _Bounds;
uniform float _Time;
out vec4 fragment;
void main() {
    vec4 picture = colour * texture(_MainTex, uv);
    float strength = 0.0;
    float directionLength = length(_Direction.xy);
    if (directionLength > 0.0 && _CicleTime > 0.0 && _Width > 0.0) {
        vec2 direction = _Direction.xy / directionLength;
        vec2 place = (local - _Bounds.xy) / max(_Bounds.zw - _Bounds.xy, vec2(1e-6));
        float first = min(direction.x, 0.0) + min(direction.y, 0.0);
        float last = max(direction.x, 0.0) + max(direction.y, 0.0);
        float along = (dot(place, direction) - first) / (last - first);
        float progress = mod(_Time, max(_TimeStep, _CicleTime)) / _CicleTime;
        if (progress <= 1.0) {
            float halfWidth = _Width * 0.5;
            float centre = mix(-halfWidth, 1.0 + halfWidth, progress);
            float offCentre = abs(along - centre) / halfWidth;
            strength = _Direction.z < -0.5 ? clamp(1.0 - offCentre, 0.0, 1.0) : step(offCentre, 1.0);
        }
    }
    fragment = vec4(mix(picture.rgb, _Color.rgb, strength * _Color.a), picture.a);
}
)";

// A moving object's screen motion since the last frame.
constexpr const char* kObjectMotionVertex = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
uniform mat4 _ModelViewProjection;
uniform mat4 _Model;
uniform mat4 _PreviousM;
uniform mat4 _PreviousVP;
uniform float _HasLastWorldMatrix;
out vec4 current;
out vec4 previous;
void main() {
    gl_Position = _ModelViewProjection * vec4(inPosition, 1.0);
    current = gl_Position;
    mat4 before = _HasLastWorldMatrix > 0.5 ? _PreviousM : _Model;
    previous = _PreviousVP * before * vec4(inPosition, 1.0);
}
)";

constexpr const char* kObjectMotionFragment = R"(#version 330 core
in vec4 current;
in vec4 previous;
out vec4 fragment;
void main() {
    vec2 now = current.xy / current.w * 0.5 + 0.5;
    vec2 before = previous.xy / max(previous.w, 1e-5) * 0.5 + 0.5;
    fragment = vec4(now - before, 0.0, 1.0);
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

std::shared_ptr<const Shader> Shader::UiPlain() {
    static const auto shader = std::make_shared<const Shader>("UI Plain", kUiVertex, kUiPlainFragment);
    return shader;
}

std::shared_ptr<const Shader> Shader::UiBlend() {
    static const auto shader = std::make_shared<const Shader>("UI Blend", kUiVertex, kUiBlendFragment);
    return shader;
}

std::shared_ptr<const Shader> Shader::UiHighlight() {
    static const auto shader = std::make_shared<const Shader>("UI Highlight", kUiLocalVertex, kUiHighlightFragment);
    return shader;
}

std::shared_ptr<const Shader> Shader::MotionVector() {
    static const auto shader = std::make_shared<const Shader>("MotionVector", kObjectMotionVertex, kObjectMotionFragment);
    return shader;
}

}  // namespace torvane::platform::render
