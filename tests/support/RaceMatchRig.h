/*
 * Runs a real local match inside a gtest fixture, with the profile, rewards, ranking and analytics
 * behind it replaced by recorders. The configuration is loaded once for the suite, while each test
 * gets a fresh world, preference file, profile and set of providers. Start passes these to the
 * match in a MatchContext; RunUntil or RunFor then advances the main loop, and the match reads its
 * answers from the recorders' fields and leaves its writes there. Settings such as trophies or
 * race count therefore belong before Start, and checks after the frames have run.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "match/ClientLocalMatch.h"
#include "match/MatchServices.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/services/Random.h"
#include "race/PlayerDeck.h"
#include "race/rewards/IChestInventory.h"
#include "race/tutorial/TutorialComponents.h"
#include "simulation/track/TrackComponents.h"

namespace torvane::testing {

// A profile that answers from its fields and records what the match writes.
class RecordingProfile final : public IRaceProfile, public IChestInventory, public IPlayerMatchRewards {
public:
    UniqueId PublicId() const override { return UniqueId::Parse("00000000-0000-4000-8000-000000000001"); }
    std::string Name() const override { return "Player"; }
    UniqueId FlagId() const override { return UniqueId(); }
    UniqueId ProfileImageId() const override { return UniqueId(); }
    std::shared_ptr<const PlayerDeck> SelectedDeck() const override { return deck; }
    std::string SelectedControl() const override { return "Touch"; }
    bool IsTutorialStepFinished(TutorialStep step) const override {
        // Intro has its own flag; any other step counts as finished once raceCount reaches its
        // enum value. With the default of 3, a step valued 3 is finished and one valued 4 is not.
        return step == TutorialStep::Intro ? introDone : raceCount >= static_cast<int>(step);
    }
    // Derived from the finished state, so the two answers cannot contradict each other.
    std::int32_t GetTutorialSubStep(TutorialStep step) const override { return IsTutorialStepFinished(step) ? 1 : 0; }
    std::int32_t RaceCount() const override { return raceCount; }
    void SetRaceCount(std::int32_t count) override { raceCount = count; }
    std::int32_t TourTrophies(const UniqueId&) const override { return trophies; }
    std::int32_t MaxTrophies() const override { return maxTrophies; }
    float GetBestTime(const UniqueId&) const override { return bestTime; }
    // Overwrites the best time without comparing, so a slower time replaces a faster one, and the
    // id is ignored. The list keeps each write in order, which shows whether the match stored a
    // time at all.
    void SetBestTime(const UniqueId&, float time) override {
        bestTime = time;
        storedBestTimes.push_back(time);
    }
    // The profile is its own chest inventory and reward store, so chest and reward calls land in
    // the same object the test holds.
    IChestInventory& Chests() override { return *this; }
    IPlayerMatchRewards& MatchRewards() override { return *this; }
    // Notes the tour and returns null, so the match is told that no chest was added.
    std::shared_ptr<const ChestData> AddNextChestFromCycle(std::int32_t tour) override {
        chestTours.push_back(tour);
        return nullptr;
    }
    // Replaces the rewards of an earlier call; a rewardPosition still at -1 means that none were
    // set.
    void SetRewards(std::vector<std::shared_ptr<const ProfileChange>> changes, std::int32_t position) override {
        rewards = std::move(changes);
        rewardPosition = position;
    }

    std::shared_ptr<const PlayerDeck> deck;
    bool introDone = true;
    int raceCount = 3;
    int trophies = 0;
    int maxTrophies = 0;
    float bestTime = 0.0f;
    std::vector<float> storedBestTimes;
    std::vector<int> chestTours;
    std::vector<std::shared_ptr<const ProfileChange>> rewards;
    int rewardPosition = -1;
};

// One object stands behind three service interfaces, so a test finds the calls to all of them in
// one place.
class RecordingProviders final : public IMatchProvider, public IRankingProvider, public IMatchAnalytics {
public:
    void TutorialMatchFinish(std::int32_t position) override { tutorialFinishes.push_back(position); }
    void PostTime(const UniqueId&, const UniqueId&, float time) override { postedTimes.push_back(time); }
    void MatchStart(const PlayerDeck&, const std::string&, const UniqueId&, GameMode, std::int32_t) override { ++matchStarts; }
    void MatchFinish(float, const UniqueId&, GameMode, const std::string&, std::int32_t, const RaceAnalytics&) override { ++matchFinishes; }
    void TutorialStart() override { ++tutorialStarts; }
    void TutorialCrashed(int curveCount) override { crashes.push_back(curveCount); }

    std::vector<int> tutorialFinishes;
    std::vector<float> postedTimes;
    int matchStarts = 0;
    int matchFinishes = 0;
    int tutorialStarts = 0;
    std::vector<int> crashes;
};

// A fresh world with the built-in configuration, the track components and a private
// preference file; races are run frame by frame at 0.02 s.
class RaceMatchTest : public ::testing::Test {
protected:
    static constexpr const char* HarbourLoop = "9f071e31-799b-5336-aa79-b7cd55f01fba";
    static constexpr const char* SaltFlats = "ec3465db-ff27-5efa-953b-bedb1b84eb5b";

    static void SetUpTestSuite() {
        TrackComponents::Register();
        TutorialComponents::Register();
        config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
        // Nothing waits for the load here: it has to be complete by the time the call returns, or
        // the suite's set-up fails.
        ASSERT_TRUE(config->LoadLocal().IsCompletedSuccessfully());
    }
    static void TearDownTestSuite() { config.reset(); }

    void SetUp() override {
        platform::engine::World::Reset();
        // A fixed seed gives each test the same random sequence from its start.
        platform::engine::Random::InitState(7);
        // The test's name is part of the file name, so differently named tests in a run keep
        // separate preferences.
        prefsFile = std::filesystem::temp_directory_path() /
                    ("torvane-race-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears a file left by an earlier run that ended before TearDown; this has to happen
        // before the store is pointed at it.
        std::filesystem::remove(prefsFile);
        platform::engine::PreferenceStore::UseFile(prefsFile);
        profile = std::make_shared<RecordingProfile>();
        // Takes the first car in the container's order, so the configuration must hold at least
        // one.
        profile->deck = PlayerDeck::FirstParts(*config, config->Cars().begin()->second);
        providers = std::make_shared<RecordingProviders>();
    }
    // The match goes first, while the world it ran in still exists; the preference store is reset
    // before its file is removed.
    void TearDown() override {
        match.reset();
        platform::engine::World::Reset();
        platform::engine::PreferenceStore::Reset();
        std::filesystem::remove(prefsFile);
    }

    std::shared_ptr<const TrackData> Track(const char* id) const { return config->Tracks().At(UniqueId::Parse(id)); }

    std::map<int, LocalMatchProfile> Bots(std::vector<int> slots) const {
        std::map<int, LocalMatchProfile> bots;
        for (int slot : slots) {
            LocalMatchProfile bot;
            // Adding 10 keeps the suffix at two digits for slots 0 to 89, which completes the
            // twelve-digit last group: slot 3 ends in 000000000113. No bot gets the player's id,
            // which ends in 000000000001.
            bot.PublicId = UniqueId::Parse("00000000-0000-4000-8000-0000000001" + std::to_string(10 + slot));
            bot.PlayerName = "Bot " + std::to_string(slot);
            bot.Deck = PlayerDeck::FirstParts(*config, config->Cars().begin()->second);
            bots.emplace(slot, std::move(bot));
        }
        return bots;
    }

    // Builds the match and starts it at once, without running a frame. The returned reference is
    // valid until the next Start or TearDown, since the fixture owns the match.
    ClientLocalMatch& Start(std::shared_ptr<const TrackData> track, MatchConfig matchConfig, std::map<int, LocalMatchProfile> bots,
                            int playerSlot = 0, std::shared_ptr<IRaceScreens> screens = nullptr) {
        match = std::make_unique<ClientLocalMatch>(std::move(track), std::move(matchConfig), std::move(bots), playerSlot);
        MatchContext context;
        context.Config = config;
        context.Profile = profile;
        context.MatchProvider = providers;
        context.RankingProvider = providers;
        context.Analytics = providers;
        context.Screens = std::move(screens);
        match->StartGame(context);
        return *match;
    }

    // Frames until the match has ended or the simulated seconds are up.
    static void RunUntil(const std::function<bool()>& done, double seconds) {
        // The condition is tested before each frame, so one that already holds runs none. One
        // simulated second is about 50 frames. Nothing reports which limit ended the loop, so the
        // caller has to check the condition again.
        for (double t = 0.0; t < seconds && !done(); t += 0.02) platform::engine::MainLoop::RunFrame(0.02);
    }
    static void RunFor(double seconds) {
        RunUntil([] { return false; }, seconds);
    }

    // Static because the suite's set-up runs before any fixture object exists; the tests share
    // this one instance.
    static inline std::shared_ptr<ConfigDatabase> config;
    std::filesystem::path prefsFile;
    std::shared_ptr<RecordingProfile> profile;
    std::shared_ptr<RecordingProviders> providers;
    std::unique_ptr<ClientLocalMatch> match;
};

}  // namespace torvane::testing
