#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace torvane::platform::engine {

// The read-only built-in content under data/. The folder is $TORVANE_DATA when set, else the
// first "data" folder found next to the executable or in one of its parent folders.
// Resource paths are relative to that folder; absolute paths and ".." components are refused.
// Every load answers none when the resource is missing, refused or unreadable.
class Resources {
public:
    static std::optional<std::string> LoadText(std::string_view path);
    static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path);
    // A malformed file is reported once through Debug and answers none.
    static std::optional<nlohmann::json> LoadJson(std::string_view path);

    // The resolved file of a resource path, or none when the path would leave the data folder.
    static std::optional<std::filesystem::path> Resolve(std::string_view path);

    static std::filesystem::path DataFolder();
    // Overrides the lookup (tests); an empty path returns to the environment and executable lookup.
    static void SetDataFolder(const std::filesystem::path& folder);
};

}  // namespace torvane::platform::engine
