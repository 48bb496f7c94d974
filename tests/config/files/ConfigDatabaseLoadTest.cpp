/*
 * Loads the whole config database from a sandboxed copy of the built-in content, with the download
 * address pointed at a local content store. The fixture collects the hash of every built-in
 * calibration and publishes one changed tour file; a test then swaps the TourConfig hash and runs
 * the load. Files whose hash is unchanged come from the local copy, so the store's request counts
 * show exactly what was downloaded. MetagameConfig and the temporary cache path are process-wide,
 * so they are set up and put back around each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "config/TextHash.h"
#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/files/ConfigChecksum.h"
#include "config/files/MetagameConfig.h"
#include "config/files/MetagameConfigJson.h"
#include "config/files/MostRecentConfigLoader.h"
#include "platform/engine/services/ApplicationPaths.h"
#include "support/ContentStore.h"
#include "support/FoundationSandbox.h"
#include "support/MainLoop.h"

namespace torvane {
namespace {

using platform::engine::ApplicationPaths;
using testing::ContentStore;
using testing::FoundationSandbox;
using testing::RunFramesUntil;

// A file that cannot be opened gives an empty string, not an error, so a wrong path shows up
// later, for example as a JSON parse failure.
std::string ReadFile(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

// The built-in content in a sandbox whose content store is a local server.
class ServerHashedLoad : public ::testing::Test {
protected:
    ServerHashedLoad() {
        const auto source = std::filesystem::path(TORVANE_SOURCE_DIR) / "data";
        std::filesystem::copy(source / "Metagame", sandbox.DataFolder() / "Metagame");
        std::filesystem::copy(source / "ConfigDatabase.json", sandbox.DataFolder() / "ConfigDatabase.json");
        auto manifest = Json::parse(ReadFile(source / "MetagameConfig.json"));
        manifest["downloadUrlProvider"]["production"] = store.BaseUrl();
        FoundationSandbox::Write(sandbox.DataFolder() / "MetagameConfig.json", manifest.dump());
        ApplicationPaths::SetTemporaryCachePath(sandbox.PersistentFolder() / "cache");
        // The instance must be dropped after the edited manifest is written and before Instance is
        // called, or it could still hold settings from an earlier test.
        MetagameConfig::ResetInstance();
        // Starting from the built-in hashes means a test has to change just the entry it is about.
        for (const auto& entry : MetagameConfig::Instance()->AllCalibrations()) hashes[*entry.LocalConfigFile().name] = entry.ConfigHash();

        auto tours = Json::parse(ReadFile(source / "Metagame" / "TourConfig.json"));
        // Changing one value changes the text and therefore its checksum, which is the key the
        // store serves it under.
        tours.begin().value()["entryFee"] = 7;
        const std::string newer = tours.dump();
        newerHash = ConfigChecksum(newer);
        store.Publish(newerHash, newer);
    }

    ~ServerHashedLoad() override {
        // This body runs before the members are destroyed, so the sandbox still exists while the
        // shared state is reset.
        ApplicationPaths::SetTemporaryCachePath({});
        MetagameConfig::ResetInstance();
    }

    FoundationSandbox sandbox;
    ContentStore store;
    std::map<std::string, std::string> hashes;
    std::string newerHash;
};

TEST_F(ServerHashedLoad, DownloadsANewerFileOnceAndTakesItFromTheCacheNextTime) {
    hashes["TourConfig"] = newerHash;
    auto database = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    auto load = database->Load(hashes);
    // The download needs frames to finish, so the task is still open right after the call.
    EXPECT_FALSE(load.IsCompleted());
    ASSERT_TRUE(RunFramesUntil([&] { return load.IsCompleted(); }));
    ASSERT_TRUE(load.IsCompletedSuccessfully());
    EXPECT_EQ(database->Tours().Values().front()->Config()->EntryFee(), 7);
    std::int32_t version = 17;
    // The version starts at 17 and is XORed with the text hash of each file's hash. XOR gives the
    // same result in any order, so the order of the map does not matter.
    for (const auto& [name, hash] : hashes) version ^= TextHash(hash);
    EXPECT_EQ(database->ConfigVersion(), version);
    EXPECT_EQ(store.Requests(newerHash), 1);

    auto again = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    auto cached = again->Load(hashes);
    // No frames are run here: with the tour file cached, the load is finished when the call
    // returns.
    ASSERT_TRUE(cached.IsCompletedSuccessfully());
    EXPECT_EQ(again->Tours().Values().front()->Config()->EntryFee(), 7);
    // The total covers both loads, so it also shows that no built-in file was requested.
    EXPECT_EQ(store.TotalRequests(), 1);
}

TEST_F(ServerHashedLoad, AFailedDownloadFailsTheLoadButKeepsTheOtherFiles) {
    // Well formed as a hash, but nothing is published under it.
    hashes["TourConfig"] = ConfigChecksum("not in the store");
    auto database = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    auto load = database->Load(hashes);
    ASSERT_TRUE(RunFramesUntil([&] { return load.IsCompleted(); }));
    ASSERT_TRUE(load.IsFaulted());
    // The version stays 0 after a faulted load, even though the other files were taken in; the
    // tour entry exists but has no config.
    EXPECT_EQ(database->ConfigVersion(), 0);
    EXPECT_EQ(database->Tours().Values().front()->Config(), nullptr);
    EXPECT_NE(database->Cars().Values().front()->Config(), nullptr);
}

TEST_F(ServerHashedLoad, TheCachePassPhraseIsASettingWithTheDefault) {
    EXPECT_EQ(MostRecentConfigLoader::CachePassPhrase(), "corvext");
    FoundationSandbox::Write(sandbox.PersistentFolder() / "torvane-settings.json",
                             R"({"MetagameConfig.CachePassPhrase": "from-settings"})");
    // The second call sees the file written after the first, so the phrase may not be remembered
    // between calls.
    EXPECT_EQ(MostRecentConfigLoader::CachePassPhrase(), "from-settings");
}

}  // namespace
}  // namespace torvane
