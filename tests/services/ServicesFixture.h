/*
 * Gives each service test its own starting state by resetting the engine's and the player
 * profile's static state before and after the test, with files kept in a temporary folder. A
 * derived fixture that overrides SetUp must call this one first.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "foundation/identity/PlayerProfile.h"
#include "platform/android/RecordingAndroidBridge.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/ApplicationPaths.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/TempFolder.h"

namespace torvane::testing {

// A fresh engine world, preference store and data folder, with a recording Android bridge.
class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::engine::World::Reset();
        platform::engine::ApplicationPaths::SetPersistentDataPath(folder.Path());
        platform::engine::PreferenceStore::UseFile(folder.Path() / "prefs.json");
        Oxbel::PlayerProfile::ClearCache();
        bridge.emplace();
    }
    void TearDown() override {
        platform::engine::World::Reset();
        bridge.reset();
        Oxbel::PlayerProfile::ClearCache();
        platform::engine::PreferenceStore::Reset();
        platform::engine::ApplicationPaths::SetPersistentDataPath({});
    }

    // Usable only between SetUp and TearDown, while the optional holds a value; the second
    // dereference goes through the scoped holder to the recorder itself.
    RecordingAndroidBridge& Bridge() { return **bridge; }

    TempFolder folder;
    std::optional<ScopedRecordingBridge> bridge;
};

}  // namespace torvane::testing
