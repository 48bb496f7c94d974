#include "platform/render/post/PostShaders.h"

#include <string>

#include "platform/render/post/BloomDualPass.h"
#include "platform/render/post/DepthOfFieldPass.h"
#include "platform/render/post/HeightFogPass.h"
#include "platform/render/post/MotionBlurPass.h"
#include "platform/render/post/OcclusionPass.h"

namespace torvane::platform::render {

namespace {

constexpr const char* kHeader = R"(#version 330 core
in vec2 uv;
out vec4 fragment;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
)";

constexpr const char* kDepth = R"(
uniform sampler2D _CameraDepthTexture;
uniform float _CameraNear;
uniform float _CameraFar;
float EyeDepth(vec2 at) {
    float z = texture(_CameraDepthTexture, at).r * 2.0 - 1.0;
    float n = _CameraNear;
    float f = _CameraFar;
    return 2.0 * n * f / ((f + n) - z * (f - n));
}
)";

std::string Source(const char* body, bool depth = false) { return std::string(kHeader) + (depth ? kDepth : "") + body; }

// Dual filtering: each step down averages four diagonal taps half a texel out, which at half
// the size land on the four texels under the pixel (a centre tap would add their mean again);
// each step up is a tent. The first step down keeps of each tap only what lies above the
// threshold, with a soft knee of `softness` around it.
constexpr const char* kBloomPrefilter = R"(
uniform vec4 _Params;
vec3 Bright(vec2 at) {
    vec3 c = texture(_MainTex, at).rgb;
    float brightness = max(c.r, max(c.g, c.b));
    float knee = max(_Params.z * 0.5, 1e-5);
    float soft = clamp(brightness - _Params.y + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    return c * (max(soft, brightness - _Params.y) / max(brightness, 1e-5));
}
void main() {
    vec2 h = _MainTex_TexelSize.xy * 0.5;
    vec3 sum = Bright(uv + vec2(-h.x, -h.y));
    sum += Bright(uv + vec2(h.x, -h.y));
    sum += Bright(uv + vec2(-h.x, h.y));
    sum += Bright(uv + vec2(h.x, h.y));
    fragment = vec4(sum * 0.25, 1.0);
}
)";

constexpr const char* kBloomDown = R"(
void main() {
    vec2 h = _MainTex_TexelSize.xy * 0.5;
    vec3 sum = texture(_MainTex, uv + vec2(-h.x, -h.y)).rgb;
    sum += texture(_MainTex, uv + vec2(h.x, -h.y)).rgb;
    sum += texture(_MainTex, uv + vec2(-h.x, h.y)).rgb;
    sum += texture(_MainTex, uv + vec2(h.x, h.y)).rgb;
    fragment = vec4(sum * 0.25, 1.0);
}
)";

// Four bilinear taps a texel out on the diagonals. Down, each tap is the mean of the 2x2 texels
// around it, so together the 4x4 texels under the pixel at a quarter of the size: two steps
// down without the pass between them. Up, a tent over the 4x4 texels around the pixel: the
// eight-tap tent's spread for half its taps.
constexpr const char* kBloomDiagonalTaps = R"(
void main() {
    vec2 d = _MainTex_TexelSize.xy;
    vec3 sum = texture(_MainTex, uv + vec2(-d.x, -d.y)).rgb;
    sum += texture(_MainTex, uv + vec2(d.x, -d.y)).rgb;
    sum += texture(_MainTex, uv + vec2(-d.x, d.y)).rgb;
    sum += texture(_MainTex, uv + vec2(d.x, d.y)).rgb;
    fragment = vec4(sum * 0.25, 1.0);
}
)";

constexpr const char* kBloomComposite = R"(
uniform vec4 _Params;
uniform sampler2D _BloomTex;
void main() {
    vec4 c = texture(_MainTex, uv);
    fragment = vec4(c.rgb + texture(_BloomTex, uv).rgb * _Params.x, c.a);
}
)";

constexpr const char* kBloomDebug = R"(
uniform vec4 _Params;
uniform sampler2D _BloomTex;
void main() { fragment = vec4(texture(_BloomTex, uv).rgb * _Params.x, 1.0); }
)";

// Circle of confusion: 0 within half the focus size of the focus distance, rising to 1
// over the fade.
constexpr const char* kDofCoc = R"(
uniform vec4 _Params;
void main() {
    float coc = clamp((abs(EyeDepth(uv) - _Params.x) - _Params.y) * _Params.z, 0.0, 1.0);
    fragment = vec4(coc, coc, coc, 1.0);
}
)";

// The blur: the spiral's 16 taps out to `radius` of the screen's height, each weighed by its
// own circle of confusion, so that a sharp subject does not bleed into the blur behind it.
// A texel in focus skips the taps: the combine reads the same texel of both targets and takes
// none of the blur there.
constexpr const char* kDofBlur = R"(
uniform vec4 _Params;
uniform vec4 _Offsets[16];
uniform sampler2D _CocTex;
void main() {
    vec2 scale = vec2(_Params.w * 100.0 * 0.04) * vec2(_MainTex_TexelSize.w / _MainTex_TexelSize.z, 1.0);
    vec3 sum = texture(_MainTex, uv).rgb;
    float total = 1.0;
    int taps = texture(_CocTex, uv).r > 0.0 ? 16 : 0;
    for (int i = 0; i < taps; ++i) {
        vec2 at = uv + _Offsets[i].xy * scale;
        float weight = texture(_CocTex, at).r;
        sum += texture(_MainTex, at).rgb * weight;
        total += weight;
    }
    fragment = vec4(sum / total, 1.0);
}
)";

constexpr const char* kDofCombine = R"(
uniform sampler2D _CocTex;
uniform sampler2D _DofTex;
void main() {
    vec4 c = texture(_MainTex, uv);
    float coc = texture(_CocTex, uv).r;
    fragment = vec4(mix(c.rgb, texture(_DofTex, uv).rgb, coc), c.a);
}
)";

// Fog thickening with distance, and thinning by e per 1/falloff metres above the height
// offset; `lit` lightens it toward the sky by the view's height.
constexpr const char* kFogCommon = R"(
uniform vec4 _Color;
uniform vec4 _Params;
uniform mat4 _MatrixHClipToWorld;
float FogAmount(out vec3 world) {
    float d = texture(_CameraDepthTexture, uv).r;
    // The pixel's point and its point on the near plane share all but the depth's column.
    vec2 ndc = uv * 2.0 - 1.0;
    vec4 base = _MatrixHClipToWorld[0] * ndc.x + _MatrixHClipToWorld[1] * ndc.y + _MatrixHClipToWorld[3];
    vec4 h = base + _MatrixHClipToWorld[2] * (d * 2.0 - 1.0);
    world = h.xyz / h.w;
    vec4 eye = base - _MatrixHClipToWorld[2];
    vec3 from = eye.xyz / eye.w;
    float distance = length(world - from);
    float height = clamp(world.y - _Params.x, -20.0, 60.0);
    float density = 0.03 * exp(-height * _Params.y);
    return _Color.a * (1.0 - exp(-distance * density));
}
vec3 FogColour(vec3 world) {
    return _Params.z > 0.5 ? _Color.rgb * (0.85 + 0.15 * clamp(world.y * 0.02, 0.0, 1.0)) : _Color.rgb;
}
)";

constexpr const char* kFogPlain = R"(
void main() {
    vec4 c = texture(_MainTex, uv);
    vec3 world;
    float fog = FogAmount(world);
    fragment = vec4(mix(c.rgb, FogColour(world), fog), c.a);
}
)";

// The scene casts no shadow into the fog yet: the shadow term is full light.
constexpr const char* kFogShadows = R"(
void main() { fragment = vec4(1.0); }
)";

// The plain fog over the frame darkened by the occlusion term first, in one pass.
constexpr const char* kFogOccluded = R"(
uniform sampler2D _OcclusionTex;
void main() {
    vec4 c = texture(_MainTex, uv);
    vec3 world;
    float fog = FogAmount(world);
    fragment = vec4(mix(c.rgb * texture(_OcclusionTex, uv).r, FogColour(world), fog), c.a);
}
)";

constexpr const char* kFogShadowed = R"(
uniform sampler2D _FogShadowsTex;
void main() {
    vec4 c = texture(_MainTex, uv);
    vec3 world;
    float fog = FogAmount(world);
    fragment = vec4(mix(c.rgb, FogColour(world) * texture(_FogShadowsTex, uv).r, fog), c.a);
}
)";

// Occlusion: the share of the 16 spiral taps that stand in front of the plane this pixel
// lies on (its depth's slope from its neighbours, the gentler side, so that an edge does not
// tilt it), weighted down from a gap of `distance` to none at twice that (a car far in front
// of the ground behind it casts no dark outline on it), raised to `power`.
constexpr const char* kAoTerm = R"(
uniform vec4 _Params;
uniform vec4 _Offsets[16];
uniform float _TanFildOfView;
float Slope(float before, float centre, float after) {
    float a = centre - before;
    float b = after - centre;
    return abs(a) < abs(b) ? a : b;
}
void main() {
    vec2 texel = vec2(1.0) / vec2(textureSize(_CameraDepthTexture, 0));
    vec2 at = uv + _MainTex_TexelSize.xy * _Params.w;
    // The sky lies on no surface: its blocks skip the taps.
    if (texture(_CameraDepthTexture, at).r >= 1.0) {
        fragment = vec4(1.0);
        return;
    }
    float centre = EyeDepth(at);
    vec2 slope = vec2(Slope(EyeDepth(at - vec2(texel.x, 0.0)), centre, EyeDepth(at + vec2(texel.x, 0.0))),
                      Slope(EyeDepth(at - vec2(0.0, texel.y)), centre, EyeDepth(at + vec2(0.0, texel.y))));
    vec2 reach = vec2(_Params.x / max(centre * _TanFildOfView, 1e-4)) * vec2(_MainTex_TexelSize.w / _MainTex_TexelSize.z, 1.0);
    float occluded = 0.0;
    for (int i = 0; i < 16; ++i) {
        vec2 step = _Offsets[i].xy * reach;
        float expected = centre + dot(step / texel, slope);
        float gap = expected - EyeDepth(at + step);
        float inRange = 1.0 - smoothstep(_Params.y, 2.0 * _Params.y, abs(gap));
        occluded += (gap > 0.02 * centre ? 1.0 : 0.0) * inRange;
    }
    float visible = pow(clamp(1.0 - occluded / 16.0, 0.0, 1.0), _Params.z);
    fragment = vec4(visible, visible, visible, 1.0);
}
)";

constexpr const char* kAoApply = R"(
uniform sampler2D _OcclusionTex;
void main() {
    vec4 c = texture(_MainTex, uv);
    fragment = vec4(c.rgb * texture(_OcclusionTex, uv).r, c.a);
}
)";

constexpr const char* kAoDebug = R"(
uniform sampler2D _OcclusionTex;
void main() { fragment = vec4(vec3(texture(_OcclusionTex, uv).r), 1.0); }
)";

// Up to six taps along the pixel's motion, centred on it, about one per pixel it spans: a
// pixel that moved less than half a pixel keeps its colour, which spares the sky and the far
// scenery five taps on a software renderer.
constexpr const char* kMotionBlur = R"(
uniform sampler2D _MotionVector;
uniform float _Intensity;
void main() {
    vec4 c = texture(_MainTex, uv);
    vec2 motion = texture(_MotionVector, uv).xy * _Intensity;
    float span = length(motion * _MainTex_TexelSize.zw);
    if (span < 0.5) {
        fragment = c;
        return;
    }
    int taps = int(clamp(ceil(span), 2.0, 6.0));
    float last = float(taps - 1);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < taps; ++i) sum += texture(_MainTex, uv - motion * (float(i) / last - 0.5)).rgb;
    fragment = vec4(sum / float(taps), c.a);
}
)";

// The blur with bloom's glow added, unblurred: the glow is smooth already.
constexpr const char* kMotionBlurBloom = R"(
uniform sampler2D _MotionVector;
uniform sampler2D _BloomTex;
uniform float _Intensity;
uniform float _BloomIntensity;
void main() {
    vec4 c = texture(_MainTex, uv);
    vec3 glow = texture(_BloomTex, uv).rgb * _BloomIntensity;
    vec2 motion = texture(_MotionVector, uv).xy * _Intensity;
    float span = length(motion * _MainTex_TexelSize.zw);
    if (span < 0.5) {
        fragment = vec4(c.rgb + glow, c.a);
        return;
    }
    int taps = int(clamp(ceil(span), 2.0, 6.0));
    float last = float(taps - 1);
    vec3 sum = vec3(0.0);
    for (int i = 0; i < taps; ++i) sum += texture(_MainTex, uv - motion * (float(i) / last - 0.5)).rgb;
    fragment = vec4(sum / float(taps) + glow, c.a);
}
)";

constexpr const char* kMotionDebug = R"(
uniform sampler2D _MotionVector;
uniform vec4 _Levels;
void main() {
    vec2 motion = abs(texture(_MotionVector, uv).xy) * 10.0;
    vec2 shown = clamp((motion - _Levels.x) / max(_Levels.y - _Levels.x, 1e-4), 0.0, 1.0);
    fragment = vec4(shown, 0.0, 1.0);
}
)";

// The camera's own motion: where this pixel's point was on screen under last frame's matrix.
constexpr const char* kCameraMotion = R"(
uniform mat4 _PreviousVP;
uniform mat4 _CurrentVPInverse;
void main() {
    float d = texture(_CameraDepthTexture, uv).r;
    vec4 world = _CurrentVPInverse * vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    world /= world.w;
    vec4 previous = _PreviousVP * world;
    vec2 previousUv = previous.xy / max(previous.w, 1e-5) * 0.5 + 0.5;
    fragment = vec4(uv - previousUv, 0.0, 1.0);
    // The scene's depth, so that moving objects drawn after are hidden where the scene hides them.
    gl_FragDepth = d;
}
)";

std::shared_ptr<PassShader> Make(const char* name, std::initializer_list<std::string> passes) {
    std::vector<PassShader::Pass> list;
    for (const std::string& source : passes) list.push_back({source, {}});
    return std::make_shared<PassShader>(name, std::move(list));
}

}  // namespace

void AddPostStackShaders(ShaderLibrary& shaders) {
    shaders.Add(Make(BloomDualPass::ShaderName, {Source(kBloomPrefilter), Source(kBloomDown), Source(kBloomDiagonalTaps),
                                                 Source(kBloomComposite), Source(kBloomDebug), Source(kBloomDiagonalTaps)}));
    shaders.Add(Make(DepthOfFieldPass::ShaderName, {Source(kDofCoc, true), Source(kDofBlur), Source(kDofCombine)}));
    const std::string fog = std::string(kDepth) + kFogCommon;
    shaders.Add(Make(HeightFogPass::ShaderName, {std::string(kHeader) + fog + kFogPlain, Source(kFogShadows),
                                                 std::string(kHeader) + fog + kFogShadowed, std::string(kHeader) + fog + kFogOccluded}));
    shaders.Add(Make(OcclusionPass::ShaderName, {Source(kAoTerm, true), Source(kAoApply), Source(kAoDebug)}));
    shaders.Add(Make(MotionBlurPass::ShaderName, {Source(kMotionBlur), Source(kMotionDebug), Source(kMotionBlurBloom)}));
    auto vectors = Make(MotionVectorPass::ShaderName, {Source(kCameraMotion, true)});
    std::vector<PassShader::Pass> passes{vectors->pass(0)};
    passes[0].writesDepth = true;
    shaders.Add(std::make_shared<PassShader>(MotionVectorPass::ShaderName, std::move(passes)));
}

}  // namespace torvane::platform::render
