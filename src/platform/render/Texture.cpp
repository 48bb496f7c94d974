/*
 * Turns encoded picture bytes into a texture. Load fetches the bytes from the resources and passes
 * them to Decode, which has stb_image unpack them and copies the pixels into an image of its own.
 * Both answer null with a message in `error` on failure and leave `error` untouched on success.
 */
#include "platform/render/Texture.h"

#include <cstring>
#include <limits>

#include <stb/stb_image.h>

#include "platform/engine/services/Resources.h"

namespace torvane::platform::render {

Texture::Texture(PixelImage pixels, Filter filter, std::string name)
    : _pixels(std::move(pixels)), _filter(filter), _name(std::move(name)) {}

std::shared_ptr<Texture> Texture::Decode(const std::uint8_t* bytes, std::size_t size, std::string name, std::string& error) {
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (!bytes || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "The picture " + name + " is empty or too large";
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds.
    stbi_uc* decoded = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
    if (!decoded) {
        error = "The picture " + name + " cannot be read: " + stbi_failure_reason();
        return nullptr;
    }
    PixelImage pixels(width, height);
    std::memcpy(pixels.rgba.data(), decoded, pixels.rgba.size());
    stbi_image_free(decoded);
    return std::make_shared<Texture>(std::move(pixels), Filter::Linear, std::move(name));
}

std::shared_ptr<Texture> Texture::Load(std::string_view path, std::string& error) {
    const auto bytes = engine::Resources::LoadBytes(path);
    if (!bytes) {
        error = "The picture " + std::string(path) + " is missing";
        return nullptr;
    }
    return Decode(bytes->data(), bytes->size(), std::string(path), error);
}

}  // namespace torvane::platform::render
