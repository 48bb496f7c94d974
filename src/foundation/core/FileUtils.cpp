/*
 * Turns a path or address into a local file name, reads the whole file and reports through the
 * callback. Each way out calls onComplete once, on the caller's thread.
 */
#include "foundation/core/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Oxbel::Modules {

void FileUtils::LoadAsync(std::string_view path, const Completion& onComplete) {
    std::string address(path);
    if (!address.starts_with("file://") && !address.starts_with("jar:")) address = "file://" + address;
    if (address.starts_with("jar:")) {
        onComplete("", "Unsupported address: " + address);
        return;
    }
    const std::filesystem::path file(address.substr(7));
    std::error_code error;
    // With the error code a failed lookup counts as no file instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) {
        onComplete("", "Cannot open " + file.string());
        return;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream.is_open()) {
        onComplete("", "Cannot read " + file.string());
        return;
    }
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    onComplete(text, std::nullopt);
}

}  // namespace Oxbel::Modules
