/*
 * Resolves the data and cache folders afresh on each request: an override wins, then the
 * environment, then the user's home. The overrides sit in one process-wide record behind a mutex,
 * and the chosen folder is created before it is returned.
 */
#include "platform/engine/services/ApplicationPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "platform/engine/Debug.h"

namespace torvane::platform::engine {

namespace {

struct Folders {
    std::mutex mutex;
    std::optional<std::filesystem::path> persistentOverride;
    std::optional<std::filesystem::path> cacheOverride;
};

Folders& Shared() {
    static Folders folders;
    return folders;
}

std::optional<std::filesystem::path> Environment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

// Falls back from $HOME to the user database, and to the system's temporary folder when neither
// names a home.
std::filesystem::path HomeFolder() {
    if (auto home = Environment("HOME")) {
        return *home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return std::filesystem::temp_directory_path();
}

// The child name is used only under $TORVANE_HOME; the other two branches end in "torvane". With
// XDG_CACHE_HOME=/var/c the cache is /var/c/torvane.
std::filesystem::path DefaultFolder(const char* torvaneHomeChild, const char* xdgVariable, const char* homeRelative) {
    if (auto torvaneHome = Environment("TORVANE_HOME")) {
        return *torvaneHome / torvaneHomeChild;
    }
    // XDG asks to ignore relative values.
    if (auto xdg = Environment(xdgVariable); xdg && xdg->is_absolute()) {
        return *xdg / "torvane";
    }
    return HomeFolder() / homeRelative / "torvane";
}

// A failure is logged and the path is returned all the same, so callers can still meet errors when
// they write there.
std::filesystem::path Ensure(std::filesystem::path folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Debug::LogError("ApplicationPaths: cannot create \"" + folder.string() + "\": " + error.message());
    }
    return folder;
}

}  // namespace

std::filesystem::path ApplicationPaths::PersistentDataPath() {
    std::optional<std::filesystem::path> chosen;
    {
        auto& folders = Shared();
        // Held only to copy the override, so that disk work and logging run without the lock.
        std::lock_guard lock(folders.mutex);
        chosen = folders.persistentOverride;
    }
    return Ensure(chosen ? *chosen : DefaultFolder("data", "XDG_DATA_HOME", ".local/share"));
}

std::filesystem::path ApplicationPaths::TemporaryCachePath() {
    std::optional<std::filesystem::path> chosen;
    {
        auto& folders = Shared();
        std::lock_guard lock(folders.mutex);
        chosen = folders.cacheOverride;
    }
    return Ensure(chosen ? *chosen : DefaultFolder("cache", "XDG_CACHE_HOME", ".cache"));
}

void ApplicationPaths::SetPersistentDataPath(const std::filesystem::path& folder) {
    auto& folders = Shared();
    std::lock_guard lock(folders.mutex);
    folders.persistentOverride = folder.empty() ? std::nullopt : std::optional(folder);
}

void ApplicationPaths::SetTemporaryCachePath(const std::filesystem::path& folder) {
    auto& folders = Shared();
    std::lock_guard lock(folders.mutex);
    folders.cacheOverride = folder.empty() ? std::nullopt : std::optional(folder);
}

}  // namespace torvane::platform::engine
