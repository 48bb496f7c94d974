#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Vector4.h"
#include "platform/render/PixelImage.h"
#include "platform/ui/Sprite.h"

namespace torvane::platform::ui {

// Many small pictures packed into one texture, so that a screen of icons and panels draws in
// few calls. Packing happens at load: each picture gets a cell with a one-pixel frame of its
// own edge pixels (so filtering never bleeds a neighbour in), and a white block is kept so
// that plain-colour quads join the atlas's runs.
//
// A manifest "ui/atlases/<name>.json" lists the sprites of "ui/sprites/" to pack, with the
// borders of the sliced ones:
//
//     {"sprites": ["SoftCurrency", {"name": "Panel", "border": [12, 12, 12, 12]}]}
class SpriteAtlas {
public:
    struct Entry {
        std::string name;
        render::PixelImage pixels;
        // Left, bottom, right, top, in pixels.
        engine::Vector4 border;
    };

    // Sides of the texture never exceed this.
    static constexpr int kMaximumSize = 4096;

    // Null with a message when an entry is empty, a name repeats, or they do not fit.
    static std::shared_ptr<SpriteAtlas> Pack(std::string name, std::vector<Entry> entries, std::string& error);
    static std::shared_ptr<SpriteAtlas> Load(std::string_view name, std::string& error);

    const std::string& name() const { return _name; }
    const std::shared_ptr<const render::Texture>& texture() const { return _texture; }
    const std::vector<std::shared_ptr<const Sprite>>& sprites() const { return _sprites; }
    std::shared_ptr<const Sprite> Find(std::string_view sprite) const;
    // Puts every sprite of the atlas under its name in Sprites, in place of any loose picture.
    void Register() const;

private:
    SpriteAtlas() = default;

    std::string _name;
    std::shared_ptr<const render::Texture> _texture;
    std::vector<std::shared_ptr<const Sprite>> _sprites;
};

}  // namespace torvane::platform::ui
