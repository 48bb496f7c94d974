#pragma once

#include <memory>
#include <string_view>

namespace torvane {

namespace platform::ui {
struct Sprite;
}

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
};

}  // namespace torvane
