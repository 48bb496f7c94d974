/*
 * Exercises process-wide identity state: the stored player id, the region and the device details.
 * The player id passes through a cache to the preference store and is announced to subscribers,
 * while region and device values come from the environment, so the tests set variables first and
 * then query.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/identity/AndroidVersionGetter.h"
#include "foundation/identity/DeviceInfo.h"
#include "foundation/identity/PlayerProfile.h"
#include "foundation/identity/Region.h"
#include "foundation/identity/Vessa.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/FoundationSandbox.h"

namespace Oxbel {
namespace {

using torvane::platform::engine::PreferenceStore;
using torvane::testing::FoundationSandbox;

class PlayerIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerProfile::ClearCache();
        // The handler captures the fixture, so TearDown has to unsubscribe it before the fixture
        // is destroyed.
        handle = PlayerProfile::SubscribePlayerIdChanged([this] { ++changes; });
    }
    void TearDown() override {
        PlayerProfile::UnsubscribePlayerIdChanged(handle);
        PlayerProfile::ClearCache();
    }
    FoundationSandbox sandbox;
    std::size_t handle = 0;
    int changes = 0;
};

TEST_F(PlayerIdentity, StoresAndAnnouncesANewPlayerId) {
    EXPECT_EQ(PlayerProfile::PlayerId(), "");
    PlayerProfile::SetPlayerId("player-1");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(PlayerProfile::PlayerId(), "player-1");
    EXPECT_EQ(torvane::Vessa::GetPlayerId(), "player-1");

    PreferenceStore::UseFile(PreferenceStore::File());
    // Dropping the cache forces the next read to go to the store, which proves that the id was
    // saved.
    PlayerProfile::ClearCache();
    EXPECT_EQ(PlayerProfile::PlayerId(), "player-1");
    EXPECT_EQ(PreferenceStore::GetString("Oxbel.Core.PlayerProfile.PlayerId"), "player-1");
}

TEST_F(PlayerIdentity, IgnoresEmptyAndUnchangedIds) {
    PlayerProfile::SetPlayerId("player-1");
    PlayerProfile::SetPlayerId("player-1");
    PlayerProfile::SetPlayerId("");
    // Only the first call counts: repeating the id announces nothing, and an empty id neither
    // replaces the old one nor notifies.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(PlayerProfile::PlayerId(), "player-1");
}

TEST(Region, FollowsTheLocaleOfTheEnvironment) {
    // "pt_BR.UTF-8" splits into language "pt" and region "BR", and the encoding suffix is dropped.
    setenv("LC_ALL", "pt_BR.UTF-8", 1);
    setenv("TZ", "America/Sao_Paulo", 1);
    Region::UpdateInfo();
    EXPECT_EQ(Region::Locale(), "pt");
    EXPECT_EQ(Region::Id(), "BR");
    EXPECT_EQ(Region::TimeZone(), "America/Sao_Paulo");

    setenv("LC_ALL", "de_AT", 1);
    // Passing false means the application resumes, and that refreshes the values without a call to
    // UpdateInfo.
    Region::Instance().OnApplicationPause(false);
    EXPECT_EQ(Region::Locale(), "de");
    EXPECT_EQ(Region::Id(), "AT");
}

TEST(DeviceInfo, ReadsTheOperatingSystemOnce) {
    // Has to be set before the first SystemSdkInt call, which keeps its answer: after the change
    // to 30 it still says 22, while AndroidVersionGetter reads the variable anew.
    setenv("TORVANE_ANDROID_SDK_INT", "22", 1);
    EXPECT_FALSE(DeviceInfo::Model().empty());
    EXPECT_FALSE(DeviceInfo::SystemVersion().empty());
    EXPECT_EQ(DeviceInfo::SystemSdkInt(), 22);
    EXPECT_EQ(torvane::AndroidVersionGetter::SdkVersion(), 22);
    setenv("TORVANE_ANDROID_SDK_INT", "30", 1);
    EXPECT_EQ(DeviceInfo::SystemSdkInt(), 22);
    EXPECT_EQ(torvane::AndroidVersionGetter::SdkVersion(), 30);
    EXPECT_EQ(torvane::VessaData::Data().iOSLogLevel, 3);
}

}  // namespace
}  // namespace Oxbel
