#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"
#include "platform/ui/Rect.h"

namespace torvane::platform::ui {

// A picture for the UI: a texture and the part of it to show (uv from 0 to 1, v up).
struct Sprite {
    std::string name;
    std::shared_ptr<const render::Texture> texture;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};

    // Width over height in pixels of the shown part (1 without a texture).
    float aspect() const;
};

// The UI's sprites by name: "ui/sprites/<name>.png" of the built-in resources, read on first
// use and kept. A missing or unreadable picture is reported once and answers null.
class Sprites {
public:
    static std::shared_ptr<const Sprite> Find(std::string_view name);
    // Puts a sprite under a name (pictures made in code, tests).
    static void Add(std::shared_ptr<const Sprite> sprite);
    static void Clear();
};

}  // namespace torvane::platform::ui
