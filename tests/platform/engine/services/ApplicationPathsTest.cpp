/*
 * Checks how the data and cache folders are picked from environment variables and setters, and
 * which platform is reported before and after a change. The path tests point the variables at a
 * temporary folder through ScopedEnvironment, then compare the paths they get back. The path
 * override and the platform are process-wide, so the tests that change them reset them before
 * ending.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/services/ApplicationPaths.h"
#include "platform/engine/services/PlatformInfo.h"
#include "support/TempFolder.h"

namespace torvane::platform::engine {
namespace {

// Sets environment variables for one test and puts the previous values back.
class ScopedEnvironment {
public:
    ~ScopedEnvironment() {
        for (auto& [name, value] : _saved) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    // A null value unsets the variable. The old value is copied into a string before setenv runs,
    // because the pointer from getenv may dangle once the environment changes.
    void Set(const std::string& name, const char* value) {
        const char* previous = std::getenv(name.c_str());
        _saved.emplace_back(name, previous ? std::optional<std::string>(previous) : std::nullopt);
        if (value) ::setenv(name.c_str(), value, 1);
        else ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

TEST(ApplicationPaths, FollowsXdgFoldersAndCreatesThem) {
    testing::TempFolder home;
    ScopedEnvironment environment;
    // Must be unset, as a TORVANE_HOME inherited from the shell would win over HOME and the XDG
    // variables.
    environment.Set("TORVANE_HOME", nullptr);
    environment.Set("HOME", home.Path().c_str());
    environment.Set("XDG_DATA_HOME", nullptr);
    environment.Set("XDG_CACHE_HOME", (home.Path() / "xdg-cache").c_str());

    EXPECT_EQ(ApplicationPaths::PersistentDataPath(), home.Path() / ".local/share/torvane");
    EXPECT_EQ(ApplicationPaths::TemporaryCachePath(), home.Path() / "xdg-cache/torvane");
    EXPECT_TRUE(std::filesystem::is_directory(home.Path() / ".local/share/torvane"));
    EXPECT_TRUE(std::filesystem::is_directory(home.Path() / "xdg-cache/torvane"));

    // A relative XDG value is passed over, so the answer stays the folder under HOME.
    environment.Set("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(ApplicationPaths::PersistentDataPath(), home.Path() / ".local/share/torvane");
}

TEST(ApplicationPaths, TorvaneHomeAndSettersTakePrecedence) {
    testing::TempFolder home;
    ScopedEnvironment environment;
    environment.Set("TORVANE_HOME", home.Path().c_str());
    environment.Set("XDG_DATA_HOME", "/nonexistent-xdg");

    EXPECT_EQ(ApplicationPaths::PersistentDataPath(), home.Path() / "data");
    EXPECT_EQ(ApplicationPaths::TemporaryCachePath(), home.Path() / "cache");

    ApplicationPaths::SetPersistentDataPath(home.Path() / "fixed");
    EXPECT_EQ(ApplicationPaths::PersistentDataPath(), home.Path() / "fixed");
    // An empty path drops the override, so the lookup falls back from "fixed" to "data".
    ApplicationPaths::SetPersistentDataPath({});
    EXPECT_EQ(ApplicationPaths::PersistentDataPath(), home.Path() / "data");
}

TEST(PlatformInfo, DesktopClientByDefaultAndSettableAtStartUp) {
    EXPECT_EQ(PlatformInfo::Platform(), RuntimePlatform::LinuxPlayer);
    PlatformInfo::SetPlatform(RuntimePlatform::LinuxServer);
    EXPECT_EQ(PlatformInfo::Platform(), RuntimePlatform::LinuxServer);
    EXPECT_FALSE(PlatformInfo::IsEditor());
    // Puts back the default that the first check relies on.
    PlatformInfo::SetPlatform(RuntimePlatform::LinuxPlayer);
}

}  // namespace
}  // namespace torvane::platform::engine
