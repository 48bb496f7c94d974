/*
 * Runs the config injection sample from start to finish and checks what reaches its records. The
 * server's hash for a file decides the source: a hash equal to the built-in file's checksum means
 * the built-in text is used, another hash means a download from the store under that hash. The
 * fixture prepares the files, the store and the matching hashes; Run then creates the sample,
 * hands over its inputs and turns frames until it ends as Injected or Failed. Tests differ mainly
 * in the hashes they pass and in what the store has published.
 */
#include "debug/injection/InjectTestInitializer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "config/files/ConfigChecksum.h"
#include "config/files/CurlContentDownloader.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "support/ContentStore.h"
#include "support/FoundationSandbox.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"

namespace torvane::ConfigInjection::Test {
namespace {

using State = InjectTestInitializer::State;

const UniqueId FirstLeague = UniqueId::Parse("6a1f3c52-0d4e-4b7a-9c11-2f5e8d3b7a01");
const UniqueId SecondLeague = UniqueId::Parse("6a1f3c52-0d4e-4b7a-9c11-2f5e8d3b7a02");
const UniqueId UnknownLeague = UniqueId::Parse("6a1f3c52-0d4e-4b7a-9c11-2f5e8d3b7aff");

// Reads the file in binary mode so that no line ending is changed, since the checksum is taken
// over these exact bytes. A file that can't be opened yields an empty string, not an error.
std::string Shipped(const std::string& name) {
    std::ifstream file(std::string(TORVANE_SOURCE_DIR) + "/data/ConfigInjection/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The sample in a scene of its own, with the shipped sample files as the built-in data and a
// content store on loopback as the download address.
class InjectionSample : public testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        for (const char* name : {"Game.json", "League.json", "MetagameConfig.json"}) {
            testing::FoundationSandbox::Write(sandbox.DataFolder() / "ConfigInjection" / name, Shipped(name));
        }
        // The files must be in the sandbox before this call. The assertion then ends SetUp early
        // on a failed load, before the result is dereferenced.
        const auto shipped = InjectTestInitializer::LoadSampleMetagameConfig();
        ASSERT_TRUE(shipped);
        // Keeps the calibrations of the sample config but points its address at the local store,
        // so request counts can be read there.
        config = std::make_shared<MetagameConfig>(store.BaseUrl(), shipped->AllCalibrations());
        // Hashes are given for the two files that get injected; MetagameConfig.json has none, as
        // it is loaded directly above.
        builtInHashes = {{"Game", ConfigChecksum(Shipped("Game.json"))}, {"League", ConfigChecksum(Shipped("League.json"))}};
    }

    // Drives one sample until it leaves Waiting and Running, then returns it for inspection. All
    // inputs are set before the first frame, because that is when the sample starts its work. The
    // reference points to a component of the scene and is good for the length of the test.
    InjectTestInitializer& Run(std::map<std::string, std::string> hashes) {
        auto* sample = platform::engine::Entity::Create("Sample")->AddComponent<InjectTestInitializer>();
        // The order fixes the indexes the tests use: 0 and 1 are leagues found in the shipped
        // file, 2 is an id it lacks.
        for (const UniqueId& id : {FirstLeague, SecondLeague, UnknownLeague})
            sample->_leagueData.push_back(std::make_shared<LeagueData>(id));
        sample->SetMetagameConfig(config);
        sample->SetServerHashes(std::move(hashes));
        sample->SetDownloader(std::make_shared<CurlContentDownloader>(std::chrono::seconds(5)));
        EXPECT_EQ(sample->state(), State::Waiting) << "nothing happens before the first frame";
        double time = 0.0;
        // The cap ends a stuck run after 2000 frames, and the caller's state check then reports
        // it. Simulated time would be 32 s by then, but real time may be little more than the 2 s
        // of sleeping.
        for (int frame = 0; frame < 2000 && (sample->state() == State::Waiting || sample->state() == State::Running); ++frame) {
            platform::engine::MainLoop::RunFrame(0.016);
            MainThreadDispatcher::Instance().Update(time += 0.016);
            // A download takes real time, which simulated frames don't provide; without the pause
            // the loop could use up its frames before the store has answered.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return *sample;
    }

    testing::FoundationSandbox sandbox;
    testing::ContentStore store;
    std::shared_ptr<MetagameConfig> config;
    std::map<std::string, std::string> builtInHashes;
};

TEST_F(InjectionSample, FillsBothRecordsFromTheBuiltInFilesWhenTheServerHasTheirHashes) {
    testing::LogCapture log;
    InjectTestInitializer& sample = Run(builtInHashes);
    ASSERT_EQ(sample.state(), State::Injected);
    EXPECT_EQ(store.TotalRequests(), 0) << "no download when the hashes agree";

    ASSERT_TRUE(sample.Config() && sample.Config()->Info());
    const auto& global = sample.Config()->Info()->Global();
    EXPECT_FLOAT_EQ(global.SecondsPerHard(), 6.5f);
    EXPECT_EQ(global.VictoryRewardDailyLimit(), 20);
    EXPECT_EQ(global.SeasonResetStartLeague(), 3);
    EXPECT_EQ(global.MaxNameChanges(), 1);
    EXPECT_EQ(global.MaxLoadouts(), 3);
    EXPECT_FLOAT_EQ(global.SynergyDamageIncrease(), 0.15f);

    const auto& second = sample._leagueData[1]->Config();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->League(), 2);
    EXPECT_EQ(second->RequiredElo(), 400);
    EXPECT_EQ(second->DemotedElo(), 350);
    EXPECT_EQ(second->VictoryRewardSoft(), 30);
    EXPECT_EQ(second->VisibleChests().size(), 2u);
    EXPECT_EQ(second->SeasonResetChest(), UniqueId::Parse("0d7f3d33-c2d7-5181-85a5-1e2b643c6d00"));
    EXPECT_EQ(second->RespawnCooldownSeconds(), 6);
    EXPECT_EQ(second->RespawnCostHC(), 3);
    EXPECT_TRUE(sample._leagueData[0]->Config());

    // One unmatched asset doesn't fail the run: the state above is still Injected, and the gap
    // shows as a null config plus a log line.
    EXPECT_EQ(sample._leagueData[2]->Config(), nullptr) << "an asset whose id the file lacks gets nothing";
    EXPECT_TRUE(log.Contains("id " + UnknownLeague.ToString() + " not found"));
}

TEST_F(InjectionSample, TakesTheDownloadOfAChangedHash) {
    // The new document holds the first league alone. The second league therefore ends with no
    // config, which shows that the download replaces the built-in file and is not merged into it.
    const std::string newer = R"({"6a1f3c52-0d4e-4b7a-9c11-2f5e8d3b7a01": {"league": 7, "requiredElo": 900}})";
    store.Publish(ConfigChecksum(newer), newer);
    // Game keeps its built-in hash, so League is the one file that has to be fetched.
    auto hashes = builtInHashes;
    hashes["League"] = ConfigChecksum(newer);
    InjectTestInitializer& sample = Run(hashes);
    ASSERT_EQ(sample.state(), State::Injected);
    EXPECT_EQ(store.Requests(ConfigChecksum(newer)), 1);
    ASSERT_TRUE(sample._leagueData[0]->Config());
    EXPECT_EQ(sample._leagueData[0]->Config()->League(), 7);
    EXPECT_EQ(sample._leagueData[1]->Config(), nullptr);
}

TEST_F(InjectionSample, WithTheFixedHashesTheMissingDownloadEndsTheRunWithAnErrorLine) {
    testing::LogCapture log;
    // Nothing has been published to the store in this test, so the request is answered without
    // content and the run must end as Failed, not wait until the frame cap.
    InjectTestInitializer& sample = Run(InjectTestInitializer::FixedServerHashes());
    EXPECT_EQ(sample.state(), State::Failed);
    EXPECT_EQ(store.Requests("cdbc24d2fe8d57ba1804401f8477dec421bafae0"), 1) << "our files are not the maker's, so the store is asked";
    EXPECT_TRUE(log.Contains("Config injection sample failed"));
    // The config object exists even after a failure; it is its Info that stays empty, so readers
    // have to check both.
    EXPECT_FALSE(sample.Config()->Info());
}

}  // namespace
}  // namespace torvane::ConfigInjection::Test
