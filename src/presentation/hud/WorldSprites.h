#pragma once

#include <memory>

namespace torvane {

namespace platform::render {
class MeshRenderer;
class MaterialPropertySet;
}  // namespace platform::render
namespace platform::ui {
struct Sprite;
}

// Sprites on the quads of badges drawn in the 3D world.
class WorldSprites {
public:
    // The renderer's quad takes the shown part of the sprite, and its own material the
    // sprite's picture.
    static void Show(platform::render::MeshRenderer& renderer, const std::shared_ptr<const platform::ui::Sprite>& sprite);
    // The same with the picture in a property set of the renderer's own, leaving the material
    // as it is; `set` is the set handed over. Without a sprite the renderer is switched off.
    static void ShowOwn(platform::render::MeshRenderer& renderer, const std::shared_ptr<const platform::ui::Sprite>& sprite,
                        platform::render::MaterialPropertySet& set);
};

}  // namespace torvane
