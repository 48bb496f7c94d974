/*
 * Shapes a subtree by a sprite's alpha, once for drawing and once for the pointer. MaterialFor
 * feeds the sprite's texture, its uv part and the mask's place on screen to a shader that discards
 * fragments, while Covers repeats the test on the processor from the stored pixels. The two must
 * agree on the mapping and the alpha threshold, or clicks would land where nothing is drawn.
 */
#include "platform/ui/SpriteMask.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace torvane::platform::ui {

namespace {

// Positions arrive in screen pixels and leave in clip space: on a 1920-pixel width, x = 480
// becomes 480 / 1920 * 2 - 1 = -0.5.
constexpr const char* kMaskVertex = R"(#version 330 core
layout(location = 0) in vec2 inPosition;
layout(location = 2) in vec2 inUv;
layout(location = 3) in vec4 inColour;
uniform vec2 _ScreenSize;
out vec2 uv;
out vec2 screen;
out vec4 colour;
void main() {
    gl_Position = vec4(inPosition / _ScreenSize * 2.0 - 1.0, 0.0, 1.0);
    uv = inUv;
    screen = inPosition;
    colour = inColour;
}
)";

// "_MaskRect" is the mask on screen (x, y, width, height in pixels), "_MaskUv" the sprite's
// part of "_MaskTex" (x, y, width, height in uv).
constexpr const char* kMaskFragment = R"(#version 330 core
in vec2 uv;
in vec2 screen;
in vec4 colour;
uniform sampler2D _MainTex;
uniform sampler2D _MaskTex;
uniform vec4 _MaskRect;
uniform vec4 _MaskUv;
out vec4 fragment;
void main() {
    vec2 inMask = (screen - _MaskRect.xy) / _MaskRect.zw;
    if (any(lessThan(inMask, vec2(0.0))) || any(greaterThan(inMask, vec2(1.0)))) discard;
    if (texture(_MaskTex, _MaskUv.xy + inMask * _MaskUv.zw).a < 0.5) discard;
    fragment = colour * texture(_MainTex, uv);
}
)";

}  // namespace

// Built on the first call and shared by all masks; what differs between them sits in their
// materials.
std::shared_ptr<const render::Shader> SpriteMask::Shader() {
    static const auto shader = std::make_shared<const render::Shader>("UI Sprite Mask", kMaskVertex, kMaskFragment);
    return shader;
}

std::shared_ptr<const render::Material> SpriteMask::MaterialFor(const Rect& screenRect) {
    if (!sprite || !sprite->texture) return nullptr;
    // One material per mask is made on demand and updated in place, so a pointer returned earlier
    // shows the rectangle and sprite of the latest call.
    if (!_material) _material = std::make_shared<render::Material>(Shader(), "sprite mask");
    _material->SetTexture("_MaskTex", sprite->texture);
    // The shader divides by this width and height, hence the small floor under both.
    _material->SetVector("_MaskRect", {screenRect.x, screenRect.y, std::max(screenRect.width, 1e-3f), std::max(screenRect.height, 1e-3f)});
    _material->SetVector("_MaskUv", {sprite->uv.x, sprite->uv.y, sprite->uv.width, sprite->uv.height});
    return _material;
}

bool SpriteMask::Covers(engine::Vector2 screenPoint) const {
    const Rect bounds = RectTransform::Of(*entity()).WorldRect();
    if (!bounds.Contains(screenPoint)) return false;
    if (!sprite || !sprite->texture) return true;
    const render::PixelImage& pixels = sprite->texture->pixels();
    if (pixels.empty()) return true;
    const float u = sprite->uv.x + (screenPoint.x - bounds.x) / bounds.width * sprite->uv.width;
    const float v = sprite->uv.y + (screenPoint.y - bounds.y) / bounds.height * sprite->uv.height;
    // Rows are stored from the top of the picture, v runs up from its bottom.
    const int x = std::clamp(static_cast<int>(std::floor(u * static_cast<float>(pixels.width))), 0, pixels.width - 1);
    const int y = std::clamp(static_cast<int>(std::floor((1.0f - v) * static_cast<float>(pixels.height))), 0, pixels.height - 1);
    // The counterpart of the shader's 0.5: 127 / 255 falls just under one half and 128 / 255 just
    // over.
    return pixels.At(x, y).a >= 128;
}

}  // namespace torvane::platform::ui
