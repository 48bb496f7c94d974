#pragma once

#include <filesystem>

#include "platform/engine/core/Application.h"
#include "platform/engine/services/ApplicationPaths.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/services/Resources.h"
#include "support/FreshWorld.h"
#include "support/TempFolder.h"

namespace torvane::app::testing {

// A fresh world over the built-in data, with a user folder of its own: preferences, the access
// token and saved files never leak from one test into the next.
class ShellWorld : public torvane::testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
        _previousHome = platform::engine::ApplicationPaths::PersistentDataPath();
        platform::engine::ApplicationPaths::SetPersistentDataPath(home.Path());
        platform::engine::PreferenceStore::UseFile(home.Path() / "PlayerPrefs.json");
        platform::engine::Application::SetTargetFrameRate(-1);
    }
    void TearDown() override {
        platform::engine::PreferenceStore::Reset();
        platform::engine::ApplicationPaths::SetPersistentDataPath(_previousHome);
        platform::engine::Resources::SetDataFolder({});
        FreshWorld::TearDown();
    }

    torvane::testing::TempFolder home;

private:
    std::filesystem::path _previousHome;
};

}  // namespace torvane::app::testing
