/*
 * Runs MostRecentConfigLoader for a single file, Settings, against a local content store and a
 * cache folder on disk. The server hash picks the source: the built-in file if it matches, then a
 * cached file, then a download that is checked against the hash, encrypted and noted in the
 * preferences. Each call to Load makes a new loader, so whatever a second call knows must come
 * from the cache folder and the preference entry. Tests plant or inspect those two to cover stale,
 * unreadable and mismatched caches as well as failed downloads.
 */
#include "config/files/MostRecentConfigLoader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "config/files/ConfigChecksum.h"
#include "config/files/CurlContentDownloader.h"
#include "foundation/save/SaveFile.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/ContentStore.h"
#include "support/FoundationSandbox.h"
#include "support/LogCapture.h"
#include "support/MainLoop.h"

namespace torvane {
namespace {

using platform::engine::PreferenceStore;
using testing::ContentStore;
using testing::FoundationSandbox;
using testing::LogCapture;
using testing::RunFramesUntil;

const std::string BuiltIn = R"({"laps": 3})";
const std::string Newer = R"({"laps": 5})";
// Preference entry holding the hash of the Settings file that was last cached; it is written after
// a successful download.
const std::string Key = "MetagameSumSaveKeySettings";

class ContentStoreLoader : public ::testing::Test {
protected:
    ContentStoreLoader() {
        FoundationSandbox::Write(sandbox.DataFolder() / "Metagame" / "Settings.json", BuiltIn);
        // Some tests write cache files themselves before any loader exists, so the folder has to
        // be there first.
        std::filesystem::create_directories(cacheFolder);
        config = std::make_shared<MetagameConfig>(store.BaseUrl(),
                                                  std::vector{ConfigLoadInfo("Settings", builtInHash, "Metagame/Settings.json")});
        store.Publish(newerHash, Newer);
    }

    // Hands back a task that has already finished, so tests can look at its result at once. The
    // ten second default is generous; the stall test passes a short one.
    Task<LoadedConfig> Load(const std::string& serverHash, std::chrono::milliseconds timeout = std::chrono::seconds(10),
                            const std::string& passPhrase = "corvext") {
        auto loader = std::make_shared<MostRecentConfigLoader>(config, std::map<std::string, std::string>{{"Settings", serverHash}},
                                                               std::make_shared<CurlContentDownloader>(timeout), passPhrase, cacheFolder);
        auto task = loader->Load("Settings");
        // An EXPECT is used because an ASSERT returns without a value and so cannot stand in a
        // function that returns a task.
        EXPECT_TRUE(RunFramesUntil([&] { return task.IsCompleted(); }));
        return task;
    }

    // Gives the message of a failed task, or an empty string if it succeeded, which makes it
    // usable both in comparisons and as extra output.
    std::string FailureOf(const Task<LoadedConfig>& task) {
        try {
            task.ThrowIfNotSucceeded();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    bool CacheFileExists(const std::string& hash) const { return std::filesystem::exists(cacheFolder / hash); }

    FoundationSandbox sandbox;
    // Initialised from sandbox, so it must stay declared after it; members are built in order of
    // declaration, before the constructor body runs.
    std::filesystem::path cacheFolder = sandbox.PersistentFolder().parent_path() / "cache";
    ContentStore store;
    std::shared_ptr<MetagameConfig> config;
    std::string builtInHash = ConfigChecksum(BuiltIn);
    std::string newerHash = ConfigChecksum(Newer);
};

TEST_F(ContentStoreLoader, InjectsTheBuiltInFileWhenTheServerHasItsHash) {
    // A valid newer cache is planted although the server names the built-in hash. The built-in
    // file must win, and the cache and its preference entry must be left as they are.
    SaveFile(newerHash, cacheFolder.string()).Write("corvext", Newer);
    PreferenceStore::SetString(Key, newerHash);
    auto task = Load(builtInHash);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result().content, BuiltIn);
    EXPECT_EQ(task.Result().hash, builtInHash);
    EXPECT_EQ(store.TotalRequests(), 0);
    EXPECT_TRUE(CacheFileExists(newerHash));
    EXPECT_EQ(PreferenceStore::GetString(Key), newerHash);
}

TEST_F(ContentStoreLoader, DownloadsAChangedHashOnceThenServesItFromTheEncryptedCache) {
    auto first = Load(newerHash);
    ASSERT_TRUE(first.IsCompletedSuccessfully()) << FailureOf(first);
    EXPECT_EQ(first.Result().content, Newer);
    EXPECT_EQ(first.Result().hash, newerHash);
    EXPECT_EQ(store.Requests(newerHash), 1);
    EXPECT_EQ(PreferenceStore::GetString(Key), newerHash);
    ASSERT_TRUE(CacheFileExists(newerHash));
    std::stringstream onDisk;
    // Reads the raw bytes, not through SaveFile, since the point is what lies on disk before
    // decryption.
    onDisk << std::ifstream(cacheFolder / newerHash, std::ios::binary).rdbuf();
    EXPECT_EQ(onDisk.str().find("laps"), std::string::npos) << "the cache file holds clear text";

    auto second = Load(newerHash);
    ASSERT_TRUE(second.IsCompletedSuccessfully()) << FailureOf(second);
    EXPECT_EQ(second.Result().content, Newer);
    // Still one request after two loads, so the second text came from the cache.
    EXPECT_EQ(store.Requests(newerHash), 1);
}

TEST_F(ContentStoreLoader, RefusesABodyWhoseHashIsNotTheOneAskedFor) {
    LogCapture log;
    // Replaces the body under the same hash, so the request succeeds but the text no longer
    // matches its key.
    store.Publish(newerHash, R"({"laps": 99})");
    auto task = Load(newerHash);
    ASSERT_TRUE(task.IsFaulted());
    // The 200 is the HTTP status: the transfer itself went well and the hash check is what failed.
    // Nothing may be cached or noted in that case.
    EXPECT_EQ(FailureOf(task), "CDN download failed content does not match its hash code: 200");
    EXPECT_FALSE(CacheFileExists(newerHash));
    EXPECT_FALSE(PreferenceStore::HasKey(Key));
    EXPECT_TRUE(log.Contains("[Metagame] CDN download failed content does not match its hash code: 200"));
}

TEST_F(ContentStoreLoader, AStalledServerTimesOutWithAClearError) {
    store.Stall(true);
    const auto started = std::chrono::steady_clock::now();
    // The limit is 300 ms and the bound below is 5 seconds, which leaves room for a slow machine
    // yet stays under the default timeout of 10 seconds.
    auto task = Load(newerHash, std::chrono::milliseconds(300));
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    const auto failure = FailureOf(task);
    EXPECT_EQ(failure.rfind("CDN download failed ", 0), 0u) << failure;
    EXPECT_NE(failure.find("timed out"), std::string::npos) << failure;
    // The code is 0 because no HTTP answer arrived.
    EXPECT_NE(failure.find(" code: 0"), std::string::npos) << failure;
    EXPECT_FALSE(CacheFileExists(newerHash));
}

TEST_F(ContentStoreLoader, ANotFoundAnswerFailsAndLeavesNoCacheForTheFile) {
    LogCapture log;
    const std::string olderHash = ConfigChecksum("older");
    // An older cache that matches its preference entry is in place, to show what a failed
    // replacement does to it.
    SaveFile(olderHash, cacheFolder.string()).Write("corvext", "older");
    PreferenceStore::SetString(Key, olderHash);
    const std::string unknownHash = ConfigChecksum("nowhere");
    auto task = Load(unknownHash);
    ASSERT_TRUE(task.IsFaulted());
    // The two spaces are expected: the reason between them is empty when the server answers with a
    // plain status.
    EXPECT_EQ(FailureOf(task), "CDN download failed  code: 404");
    EXPECT_FALSE(CacheFileExists(olderHash));
    // The older file is gone but the entry still names it, so an entry in the preferences does not
    // prove that the cache file exists.
    EXPECT_EQ(PreferenceStore::GetString(Key), olderHash);
    const auto warnings = log.Warnings();
    ASSERT_FALSE(warnings.empty());
    EXPECT_TRUE(warnings.back().ends_with("code: 404")) << warnings.back();
    EXPECT_TRUE(log.Contains("failed Settings"));
}

TEST_F(ContentStoreLoader, RefusesAServerHashThatIsNoContentHash) {
    // Covers a relative path, forty capital letters, a hash one character short, one character
    // long, and one with a query in front. The hash also names the cache file, so its form is
    // checked before a request is made or a path is used.
    for (const std::string& hash : {std::string("../../../../etc/passwd"), std::string(40, 'A'), newerHash.substr(1), newerHash + "0",
                                    std::string("?x=") + newerHash}) {
        auto task = Load(hash);
        ASSERT_TRUE(task.IsFaulted()) << hash;
        EXPECT_EQ(FailureOf(task), "Server hash for Settings is not a content hash") << hash;
    }
    EXPECT_EQ(store.TotalRequests(), 0);
    EXPECT_FALSE(PreferenceStore::HasKey(Key));
}

TEST_F(ContentStoreLoader, ACacheWrittenWithAnotherPassPhraseIsDownloadedAgain) {
    // The file name and preference entry are both right, so the pass phrase is the one thing that
    // keeps this cache from being used.
    SaveFile(newerHash, cacheFolder.string()).Write("another phrase", Newer);
    PreferenceStore::SetString(Key, newerHash);
    auto task = Load(newerHash);
    ASSERT_TRUE(task.IsCompletedSuccessfully()) << FailureOf(task);
    EXPECT_EQ(task.Result().content, Newer);
    EXPECT_EQ(store.Requests(newerHash), 1);
    // Reading it with the current phrase shows that the download overwrote the unreadable file.
    EXPECT_EQ(SaveFile(newerHash, cacheFolder.string()).Read("corvext"), Newer);
}

TEST_F(ContentStoreLoader, ACachedTextWhoseHashIsNotItsNameIsDownloadedAgain) {
    // All three decrypt properly with the right phrase. The second is even valid JSON, with 7 laps
    // in place of 5, so only a comparison of the checksum with the file name can reject it.
    for (const std::string& stored : {std::string("not json at all"), std::string(R"({"laps": 7})"), std::string()}) {
        SCOPED_TRACE(stored);
        SaveFile(newerHash, cacheFolder.string()).Write("corvext", stored);
        PreferenceStore::SetString(Key, newerHash);
        // The store lives through all three rounds and its count keeps growing, so each round
        // compares with the count taken just before it.
        const int before = store.Requests(newerHash);
        auto task = Load(newerHash);
        ASSERT_TRUE(task.IsCompletedSuccessfully()) << FailureOf(task);
        EXPECT_EQ(task.Result().content, Newer);
        EXPECT_EQ(store.Requests(newerHash), before + 1);
        EXPECT_EQ(SaveFile(newerHash, cacheFolder.string()).Read("corvext"), Newer);
    }
}

TEST_F(ContentStoreLoader, ACacheOfAnOlderHashIsReplaced) {
    const std::string olderHash = ConfigChecksum("older");
    SaveFile(olderHash, cacheFolder.string()).Write("corvext", "older");
    PreferenceStore::SetString(Key, olderHash);
    auto task = Load(newerHash);
    ASSERT_TRUE(task.IsCompletedSuccessfully()) << FailureOf(task);
    // After a successful download one cache file is left for Settings: the older one is removed
    // and the entry moves to the new hash.
    EXPECT_FALSE(CacheFileExists(olderHash));
    EXPECT_TRUE(CacheFileExists(newerHash));
    EXPECT_EQ(PreferenceStore::GetString(Key), newerHash);
}

TEST_F(ContentStoreLoader, AFileTheServerDoesNotNameFailsItsLoad) {
    // Built by hand because the Load helper puts a hash for Settings in the map, and this case
    // needs the map empty.
    auto loader = std::make_shared<MostRecentConfigLoader>(config, std::map<std::string, std::string>{},
                                                           std::make_shared<CurlContentDownloader>(), "corvext", cacheFolder);
    auto task = loader->Load("Settings");
    // No frames are run: the missing hash is found during the call, and it comes back as a faulted
    // task, not as an exception from Load.
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.ThrowIfNotSucceeded(), KeyNotFoundException);
}

}  // namespace
}  // namespace torvane
