#pragma once

#include <filesystem>

namespace torvane::platform::engine {

// The per-user writable folders. With $TORVANE_HOME set they are $TORVANE_HOME/data and
// $TORVANE_HOME/cache; otherwise $XDG_DATA_HOME/torvane (~/.local/share/torvane) and
// $XDG_CACHE_HOME/torvane (~/.cache/torvane). A folder is created the first time it is asked for.
class ApplicationPaths {
public:
    static std::filesystem::path PersistentDataPath();
    static std::filesystem::path TemporaryCachePath();

    // Overrides for tests; an empty path returns to the environment lookup.
    static void SetPersistentDataPath(const std::filesystem::path& folder);
    static void SetTemporaryCachePath(const std::filesystem::path& folder);
};

}  // namespace torvane::platform::engine
