/*
 * Keeps a process-wide table of sprites by name and works out their pixel measures. Find answers
 * from the table or loads a picture and stores the outcome, while Add writes straight into the
 * same table, replacing a loaded sprite or a remembered miss.
 */
#include "platform/ui/Sprite.h"

#include <map>

#include "platform/engine/Debug.h"

namespace torvane::platform::ui {

namespace {

// The transparent std::less<> lets Find search with a string_view without building a string.
std::map<std::string, std::shared_ptr<const Sprite>, std::less<>>& cache() {
    static std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites;
    return sprites;
}

}  // namespace

float Sprite::aspect() const {
    if (!texture || texture->height() <= 0 || uv.height <= 0.0f) return 1.0f;
    return (static_cast<float>(texture->width()) * uv.width) / (static_cast<float>(texture->height()) * uv.height);
}

engine::Vector2 Sprite::pixelSize() const {
    if (!texture) return {1.0f, 1.0f};
    return {static_cast<float>(texture->width()) * uv.width, static_cast<float>(texture->height()) * uv.height};
}

std::shared_ptr<const Sprite> Sprites::Find(std::string_view name) {
    auto& sprites = cache();
    if (const auto found = sprites.find(name); found != sprites.end()) return found->second;
    std::string error;
    auto texture = render::Texture::Load("ui/sprites/" + std::string(name) + ".png", error);
    std::shared_ptr<const Sprite> sprite;
    if (texture) {
        sprite = std::make_shared<Sprite>(Sprite{std::string(name), std::move(texture), {0.0f, 0.0f, 1.0f, 1.0f}, {}});
    } else {
        engine::Debug::LogWarning("Sprite \"" + std::string(name) + "\": " + error);
    }
    // A miss is kept too, so that it is reported once.
    sprites.emplace(std::string(name), sprite);
    return sprite;
}

void Sprites::Add(std::shared_ptr<const Sprite> sprite) {
    // std::move is just a cast here; the pointer is emptied inside the assignment, after its name
    // has served as the key.
    if (sprite) cache()[sprite->name] = std::move(sprite);
}

// Sprites already handed out live on through their shared pointers. Misses are forgotten as well,
// so the next Find tries the file again.
void Sprites::Clear() { cache().clear(); }

}  // namespace torvane::platform::ui
