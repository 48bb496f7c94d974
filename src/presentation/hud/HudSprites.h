#pragma once

#include <memory>
#include <string>

namespace torvane {

namespace platform::ui {
class Image;
struct Sprite;
}  // namespace platform::ui

// The HUD's pictures, drawn in code as simple shapes: the round dot of the minimap and the
// tags, the emojis, and an icon per ability kind under the names the ability records give,
// wherever the data folder has no picture of that name.
class HudSprites {
public:
    static constexpr int kEmojiCount = 8;

    // Puts every HUD picture under its name among the UI's sprites (drawn once per run).
    static void Register();
    static std::shared_ptr<const platform::ui::Sprite> Dot();
    // Two chequered tiles side by side, for a scroll that shows one tile's width.
    static std::shared_ptr<const platform::ui::Sprite> Chequer();
    // None for an id outside 0 .. kEmojiCount - 1.
    static std::shared_ptr<const platform::ui::Sprite> Emoji(int emojiId);
    // A sprite of the UI's by name; none for the empty name.
    static std::shared_ptr<const platform::ui::Sprite> Find(const std::string& name);
    // Gives the image the sprite unless it already shows it, so an unchanged picture costs no
    // rebuild of the image's mesh.
    static void Show(platform::ui::Image& image, const std::shared_ptr<const platform::ui::Sprite>& sprite);
};

}  // namespace torvane
