/*
 * Builds one texture out of many pictures and hands out sprites that point into it. Load reads a
 * manifest and its pictures into entries and passes them to Pack, which checks them, finds the
 * smallest square in a doubling series that holds their cells, copies the pixels and derives the
 * uv rectangles. Cells, placements and entries share one index throughout, with the white block as
 * an extra last cell. Failures return null and leave the reason in the error text.
 */
#include "platform/ui/SpriteAtlas.h"

#include <algorithm>
#include <numeric>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/engine/services/Resources.h"

namespace torvane::platform::ui {

namespace {

// Each cell holds its picture inside a frame of this many pixels.
constexpr int kFrame = 1;
// Sampling aims at the middle of this block, two pixels from its edges, so linear filtering reads
// white alone and the block needs no frame.
constexpr int kWhiteBlock = 4;

// The top left corner of a cell in pixels, with y counted downwards.
struct Placement {
    int x = 0;
    int y = 0;
};

// Shelves left to right, tallest first; answers false when the square side is too small.
bool Shelve(const std::vector<engine::Vector2>& sizes, const std::vector<std::size_t>& order, int side, std::vector<Placement>& placed) {
    int x = 0;
    int y = 0;
    int shelf = 0;
    for (std::size_t index : order) {
        const int width = static_cast<int>(sizes[index].x);
        const int height = static_cast<int>(sizes[index].y);
        // Starting a new shelf cannot help a cell wider than the whole square.
        if (width > side) return false;
        // With a side of 64, cells of 30 x 20, 30 x 18 and 10 x 10 go to (0, 0), (30, 0) and, as
        // 60 + 10 exceeds 64, to (0, 20) on a new shelf.
        if (x + width > side) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + height > side) return false;
        // Stored under the cell's own index, not its rank in the order, so the caller can look it
        // up by entry. A failed attempt leaves partial results, which the next attempt overwrites.
        placed[index] = {x, y};
        x += width;
        shelf = std::max(shelf, height);
    }
    return true;
}

// Copies the picture into the atlas at (x, y) of its cell, its edge pixels repeated into the frame.
void Blit(const render::PixelImage& from, render::PixelImage& to, int cellX, int cellY) {
    for (int y = -kFrame; y < from.height + kFrame; ++y) {
        for (int x = -kFrame; x < from.width + kFrame; ++x) {
            // Outside the picture the clamp picks the nearest edge pixel: x = -1 reads column 0,
            // and x = width reads column width - 1.
            to.Set(cellX + kFrame + x, cellY + kFrame + y, from.At(std::clamp(x, 0, from.width - 1), std::clamp(y, 0, from.height - 1)));
        }
    }
}

// The border is written once all four sides have passed, so a refused array leaves it as it was.
bool ReadBorder(const nlohmann::json& value, engine::Vector4& border) {
    if (!value.is_array() || value.size() != 4) return false;
    float sides[4];
    for (int i = 0; i < 4; ++i) {
        if (!value[i].is_number() || value[i].get<float>() < 0.0f) return false;
        sides[i] = value[i].get<float>();
    }
    border = {sides[0], sides[1], sides[2], sides[3]};
    return true;
}

}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Pack(std::string name, std::vector<Entry> entries, std::string& error) {
    const std::string quoted = "The sprite atlas \"" + name + "\"";
    std::set<std::string, std::less<>> names;
    std::vector<engine::Vector2> cells;
    for (const Entry& entry : entries) {
        // Blit clamps to width - 1 and height - 1, which needs at least one pixel each way.
        if (entry.pixels.empty()) {
            error = quoted + ": the sprite \"" + entry.name + "\" has no pixels";
            return nullptr;
        }
        if (!names.insert(entry.name).second) {
            error = quoted + " lists the sprite \"" + entry.name + "\" twice";
            return nullptr;
        }
        // A 32 x 32 picture takes a 34 x 34 cell, one pixel of frame on either side.
        cells.emplace_back(static_cast<float>(entry.pixels.width + kFrame * 2), static_cast<float>(entry.pixels.height + kFrame * 2));
    }
    // Added after the entries, so that cell i still belongs to entry i and placed.back() is the
    // white block.
    cells.emplace_back(static_cast<float>(kWhiteBlock), static_cast<float>(kWhiteBlock));
    std::vector<std::size_t> order(cells.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices and leaves the cells in place. Equal heights keep the order of the entries,
    // which makes the layout repeatable for the same input.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return cells[a].y > cells[b].y; });

    std::vector<Placement> placed(cells.size());
    int side = 64;
    // Tries 64, 128, 256 and so on up to kMaximumSize, laying out all cells afresh each time.
    while (!Shelve(cells, order, side, placed)) {
        side *= 2;
        if (side > kMaximumSize) {
            error =
                quoted + ": its sprites do not fit in " + std::to_string(kMaximumSize) + " x " + std::to_string(kMaximumSize) + " pixels";
            return nullptr;
        }
    }

    // Cells are placed from the top of the picture down, as its rows are stored.
    render::PixelImage pixels(side, side);
    for (std::size_t i = 0; i < entries.size(); ++i) Blit(entries[i].pixels, pixels, placed[i].x, placed[i].y);
    const Placement white = placed.back();
    for (int y = 0; y < kWhiteBlock; ++y) {
        for (int x = 0; x < kWhiteBlock; ++x) pixels.Set(white.x + x, white.y + y, {255, 255, 255, 255});
    }
    const float size = static_cast<float>(side);
    // The name is still needed for the texture's label here, so it is moved into the atlas
    // afterwards.
    auto texture = std::make_shared<render::Texture>(std::move(pixels), render::Texture::Filter::Linear, "atlas " + name);
    // For a block at (0, 60) in a 64-pixel square, u is 2 / 64 and v is 1 - 62 / 64, both 0.03125.
    texture->SetWhiteUv(engine::Vector2((static_cast<float>(white.x) + kWhiteBlock * 0.5f) / size,
                                        1.0f - (static_cast<float>(white.y) + kWhiteBlock * 0.5f) / size));

    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<SpriteAtlas> atlas(new SpriteAtlas());
    atlas->_name = std::move(name);
    atlas->_texture = texture;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const float width = static_cast<float>(entries[i].pixels.width);
        const float height = static_cast<float>(entries[i].pixels.height);
        // The uv leaves the frame out. A 32 x 32 picture in the cell at (0, 0) of a 64-pixel atlas
        // has left and top at 1, so its uv starts at (1/64, 31/64) and spans 0.5 x 0.5.
        const float left = static_cast<float>(placed[i].x + kFrame);
        const float top = static_cast<float>(placed[i].y + kFrame);
        // v runs up from the bottom of the picture.
        const Rect uv{left / size, 1.0f - (top + height) / size, width / size, height / size};
        atlas->_sprites.push_back(std::make_shared<const Sprite>(Sprite{entries[i].name, texture, uv, entries[i].border}));
    }
    return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(std::string_view name, std::string& error) {
    const std::string path = "ui/atlases/" + std::string(name) + ".json";
    const std::string quoted = "The sprite atlas \"" + std::string(name) + "\"";
    const auto text = engine::Resources::LoadText(path);
    if (!text) {
        error = quoted + " is missing (" + path + ")";
        return nullptr;
    }
    // With exceptions turned off, bad JSON yields a discarded value. That is no object, so it ends
    // in the same "malformed" message as a missing list.
    const auto document = nlohmann::json::parse(*text, nullptr, false);
    const auto list = document.is_object() ? document.find("sprites") : document.end();
    if (list == document.end() || !list->is_array()) {
        error = quoted + " is malformed: \"sprites\" must list sprite names";
        return nullptr;
    }
    std::vector<Entry> entries;
    for (const auto& item : *list) {
        Entry entry;
        if (item.is_string()) {
            entry.name = item.get<std::string>();
        } else if (item.is_object() && item.contains("name") && item["name"].is_string()) {
            entry.name = item["name"].get<std::string>();
            if (item.contains("border") && !ReadBorder(item["border"], entry.border)) {
                error = quoted + " is malformed: \"border\" of \"" + entry.name + "\" must be four numbers, 0 or more";
                return nullptr;
            }
        } else {
            error = quoted + " is malformed: each of \"sprites\" must be a name or {\"name\", \"border\"}";
            return nullptr;
        }
        std::string readError;
        auto picture = render::Texture::Load("ui/sprites/" + entry.name + ".png", readError);
        if (!picture) {
            error = quoted + ": " + readError;
            return nullptr;
        }
        // The loaded texture serves as a reader: its pixels go into the entry and it is dropped at
        // the end of the pass.
        entry.pixels = picture->pixels();
        entries.push_back(std::move(entry));
    }
    return Pack(std::string(name), std::move(entries), error);
}

// Searches this atlas alone, in entry order, and does not touch the shared table of Sprites.
std::shared_ptr<const Sprite> SpriteAtlas::Find(std::string_view sprite) const {
    for (const auto& own : _sprites) {
        if (own->name == sprite) return own;
    }
    return nullptr;
}

// The table then shares ownership of the sprites, and they of the texture, so both outlast the
// atlas object if need be.
void SpriteAtlas::Register() const {
    for (const auto& sprite : _sprites) Sprites::Add(sprite);
}

}  // namespace torvane::platform::ui
