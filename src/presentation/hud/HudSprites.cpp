/*
 * Paints the HUD's pictures pixel by pixel from shape functions and hands them to the UI as
 * sprites. The first Register or Get runs Draw, which passes shapes and colours through Paint and
 * stores the results with Add in the one map behind Drawn. Dot, Chequer and Emoji read that map
 * directly, while Find asks the UI's own sprites, which these pictures reach through Register.
 */
#include "presentation/hud/HudSprites.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/engine/services/Resources.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace torvane {

using platform::engine::Color32;
using platform::render::PixelImage;

namespace {

constexpr int kSize = 64;

// Coverage of a shape sampled at four points per pixel, for soft edges.
using Shape = std::function<bool(float x, float y)>;

// Shapes work in a square from -1 to 1 on both axes. The shape is asked at four points per pixel
// and decides the alpha; the colour is asked once, at the pixel's centre, so borders between
// colours inside a shape, such as a face's eyes, stay hard.
PixelImage Paint(const std::function<Color32(float x, float y)>& colourAt, const Shape& inside) {
    PixelImage image(kSize, kSize, Color32{0, 0, 0, 0});
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            int hits = 0;
            for (int s = 0; s < 4; ++s) {
                // s % 2 picks the left or right sample and s / 2 the lower or upper one. For x = 0
                // they fall at 0.25 / 64 * 2 - 1 = -0.992 and 0.75 / 64 * 2 - 1 = -0.977.
                const float px = (static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s % 2)) / kSize * 2.0f - 1.0f;
                const float py = (static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s / 2)) / kSize * 2.0f - 1.0f;
                hits += inside(px, py) ? 1 : 0;
            }
            if (hits == 0) continue;
            const float cx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float cy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            Color32 colour = colourAt(cx, cy);
            // Three hits of four on an opaque colour give 255 * 3 / 4 = 191.
            colour.a = static_cast<std::uint8_t>(colour.a * hits / 4);
            // Pixel rows run from the top; shapes are drawn with y up.
            const std::size_t at = (static_cast<std::size_t>(kSize - 1 - y) * kSize + static_cast<std::size_t>(x)) * 4;
            image.rgba[at] = colour.r;
            image.rgba[at + 1] = colour.g;
            image.rgba[at + 2] = colour.b;
            image.rgba[at + 3] = colour.a;
        }
    }
    return image;
}

using SpriteRef = std::shared_ptr<const platform::ui::Sprite>;

// The pictures drawn so far, by name; the ability icons only where no file is authored.
std::map<std::string, SpriteRef>& Drawn() {
    static std::map<std::string, SpriteRef> drawn;
    return drawn;
}

void Add(const std::string& name, PixelImage image, platform::render::Texture::Filter filter = platform::render::Texture::Filter::Linear) {
    auto sprite = std::make_shared<platform::ui::Sprite>();
    sprite->name = name;
    sprite->texture = std::make_shared<platform::render::Texture>(std::move(image), filter, name);
    Drawn()[name] = std::move(sprite);
}

// The picture is already painted when the file is looked for; a file that exists only drops it.
// The error_code overload turns a failed check into "no file" instead of an exception, so the
// drawn picture is used.
void AddUnlessAuthored(const std::string& name, PixelImage image) {
    std::error_code error;
    const auto file = platform::engine::Resources::Resolve("ui/sprites/" + name + ".png");
    if (file && std::filesystem::is_regular_file(*file, error)) return;
    Add(name, std::move(image));
}

void Draw();

SpriteRef Get(const std::string& name) {
    // Draw adds "hud/Dot" whatever files exist, so the map is not empty afterwards and the drawing
    // is not repeated.
    if (Drawn().empty()) Draw();
    const auto found = Drawn().find(name);
    return found == Drawn().end() ? nullptr : found->second;
}

bool Circle(float x, float y, float radius) { return x * x + y * y <= radius * radius; }

Shape Disc(float radius) {
    return [radius](float x, float y) { return Circle(x, y, radius); };
}

std::function<Color32(float, float)> Solid(Color32 c) {
    return [c](float, float) { return c; };
}

// Mood 0 bends the mouth down at its ends, any other mood bends it up: the curve goes from y =
// -0.35 at the centre to -0.475 at x = 0.5, or from -0.55 to -0.425.
PixelImage Face(Color32 skin, int mood) {
    return Paint(
        [skin, mood](float x, float y) {
            const bool eye = Circle(x + 0.32f, y - 0.25f, 0.13f) || Circle(x - 0.32f, y - 0.25f, 0.13f);
            const float mouthY = mood == 0 ? -0.35f - 0.5f * x * x : -0.55f + 0.5f * x * x;
            const bool mouth = std::fabs(x) < 0.5f && std::fabs(y - mouthY) < 0.08f;
            return eye || mouth ? Color32{30, 20, 20, 255} : skin;
        },
        Disc(0.95f));
}

void Draw() {
    Add("hud/Dot", Paint(Solid({255, 255, 255, 255}), Disc(0.95f)));
    const Color32 skins[HudSprites::kEmojiCount] = {{255, 204, 51, 255}, {255, 150, 40, 255},  {120, 210, 90, 255},  {90, 180, 255, 255},
                                                    {240, 90, 90, 255},  {200, 120, 255, 255}, {255, 230, 120, 255}, {160, 160, 170, 255}};
    // The names must match those Emoji builds from an id. Even ids frown and odd ones smile.
    for (int i = 0; i < HudSprites::kEmojiCount; ++i) Add("hud/Emoji" + std::to_string(i), Face(skins[i], i % 2));

    const auto emp = [](Color32 c) {
        return Paint(Solid(c), [](float x, float y) { return (Circle(x, y, 0.9f) && !Circle(x, y, 0.6f)) || Circle(x, y, 0.3f); });
    };
    const auto spikes = [](Color32 c) {
        return Paint(Solid(c), [](float x, float y) {
            // Three teeth on a base.
            const float tooth = std::fmod(x + 3.0f, 0.6667f) / 0.6667f;
            // tooth runs from 0 to 1 across each third of the width, so the height is 0 at a
            // tooth's sides and 1 at its middle, where the tip reaches -0.7 + 1.5 = 0.8. The 3
            // added to x keeps fmod's argument positive.
            const float height = 1.0f - std::fabs(tooth - 0.5f) * 2.0f;
            return std::fabs(x) < 0.95f && y > -0.7f && y < -0.7f + 1.5f * height;
        });
    };
    const auto nitro = [](Color32 c) {
        return Paint(Solid(c), [](float x, float y) {
            // Two chevrons pointing up.
            const float a = y - (0.5f - std::fabs(x));
            const float b = y - (-0.2f - std::fabs(x));
            // Each chevron is the band 0.35 deep under its line; at x = 0 the two cover 0.15 to
            // 0.5 and -0.55 to -0.2.
            return std::fabs(x) < 0.85f && ((a < 0.0f && a > -0.35f) || (b < 0.0f && b > -0.35f));
        });
    };
    const std::pair<const char*, std::function<PixelImage(Color32)>> kinds[] = {{"emp", emp}, {"spikes", spikes}, {"nitro", nitro}};
    for (const auto& [kind, draw] : kinds) {
        const std::string base = std::string("Abilities/") + kind + "/";
        AddUnlessAuthored(base + "Icon", draw(Color32{255, 255, 255, 255}));
        AddUnlessAuthored(base + "ActivatingIcon", draw(Color32{255, 214, 90, 255}));
        AddUnlessAuthored(base + "TagIcon", draw(Color32{255, 255, 255, 255}));
    }
    // A triangle pointing up, for the arrow toward a racer out of view.
    Add("hud/Arrow", Paint(Solid({255, 255, 255, 255}), [](float x, float y) { return y >= -0.8f && y <= 0.9f - 2.125f * std::fabs(x); }));
    // Squares are 2 pixels wide, so the pattern repeats every 4 pixels and both 8-pixel tiles are
    // identical: a scroll by one tile ends on the picture it began with.
    PixelImage chequer(16, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::uint8_t shade = (x / 2 + y / 2) % 2 == 0 ? 235 : 25;
            for (int c = 0; c < 3; ++c) chequer.rgba[static_cast<std::size_t>((y * 16 + x) * 4 + c)] = shade;
            chequer.rgba[static_cast<std::size_t>((y * 16 + x) * 4 + 3)] = 255;
        }
    }
    // Nearest filtering keeps the squares' edges sharp when the small picture is enlarged.
    Add("hud/Chequer", std::move(chequer), platform::render::Texture::Filter::Nearest);
}

}  // namespace

void HudSprites::Register() {
    if (Drawn().empty()) Draw();
    for (const auto& [name, sprite] : Drawn()) platform::ui::Sprites::Add(sprite);
}

SpriteRef HudSprites::Find(const std::string& name) { return name.empty() ? nullptr : platform::ui::Sprites::Find(name); }

void HudSprites::Show(platform::ui::Image& image, const SpriteRef& sprite) {
    if (image.sprite() != sprite) image.SetSprite(sprite);
}

SpriteRef HudSprites::Dot() { return Get("hud/Dot"); }

SpriteRef HudSprites::Chequer() { return Get("hud/Chequer"); }

std::shared_ptr<const platform::ui::Sprite> HudSprites::Emoji(int emojiId) {
    if (emojiId < 0 || emojiId >= kEmojiCount) return nullptr;
    return Get("hud/Emoji" + std::to_string(emojiId));
}

}  // namespace torvane
