/*
 * Encodes the whole picture in memory before opening the file, so a picture that can't be encoded
 * leaves an existing file untouched.
 */
#include "platform/render/PngWriter.h"

#include <fstream>

#include <stb/stb_image_write.h>

namespace torvane::platform::render {

namespace {

// The encoder may hand over its output in pieces, so each is appended to the string behind the
// context pointer.
void AppendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::string*>(context);
    bytes->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

bool WritePng(const std::filesystem::path& file, const PixelImage& image, std::string& error) {
    // The encoder trusts the sizes it is given, so a 2 by 3 picture must hold exactly 24 bytes.
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = "There is no picture to write to " + file.string();
        return false;
    }
    std::string bytes;
    if (!stbi_write_png_to_func(AppendBytes, &bytes, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "The picture could not be encoded as PNG";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so one test covers opening, writing and the final flush.
    if (!out) {
        error = "Cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace torvane::platform::render
