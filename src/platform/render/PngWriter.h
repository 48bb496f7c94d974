#pragma once

#include <filesystem>
#include <string>

#include "platform/render/PixelImage.h"

namespace torvane::platform::render {

// Writes a picture as a PNG file; false with `error` set when it cannot.
bool WritePng(const std::filesystem::path& file, const PixelImage& image, std::string& error);

}  // namespace torvane::platform::render
