#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/math/Vector4.h"
#include "platform/render/Texture.h"
#include "platform/ui/Rect.h"

namespace torvane::platform::ui {

// A picture for the UI: a texture and the part of it to show (uv from 0 to 1, v up).
struct Sprite {
    std::string name;
    std::shared_ptr<const render::Texture> texture;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    // The frame a sliced image keeps at its size, in pixels of the shown part: left, bottom,
    // right, top.
    engine::Vector4 border{};

    // Width over height in pixels of the shown part (1 without a texture).
    float aspect() const;
    // The shown part's size in pixels (1 x 1 without a texture).
    engine::Vector2 pixelSize() const;
    bool hasBorder() const { return border.x > 0.0f || border.y > 0.0f || border.z > 0.0f || border.w > 0.0f; }
};

// The UI's sprites by name: those of an added atlas (SpriteAtlas.h) first, else
// "ui/sprites/<name>.png" of the built-in resources, read on first use and kept. A missing or
// unreadable picture is reported once and answers null.
class Sprites {
public:
    static std::shared_ptr<const Sprite> Find(std::string_view name);
    // Puts a sprite under a name (pictures made in code, tests).
    static void Add(std::shared_ptr<const Sprite> sprite);
    static void Clear();
};

}  // namespace torvane::platform::ui
