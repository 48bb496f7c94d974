#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Oxbel::Modules {

class FileUtils {
public:
    using Completion = std::function<void(const std::string& text, const std::optional<std::string>& error)>;

    // Reads a local file, given as a path or a "file://" address, and calls onComplete with its
    // text and, when it could not be read, the error (the text is then ""). Desktop files are
    // read at once, so onComplete runs before LoadAsync returns.
    static void LoadAsync(std::string_view path, const Completion& onComplete);
};

}  // namespace Oxbel::Modules
