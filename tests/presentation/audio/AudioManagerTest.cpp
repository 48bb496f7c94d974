/*
 * Checks how sound banks are loaded and released through the use counts kept by the audio manager,
 * and how the core player's volumes reach the mixer. Collections list banks, players and
 * preloaders take and give back collections, and a bank goes once the wait of ten seconds has
 * passed with no user left. The manager and the sound engine are shared by the process, so the
 * fixture resets them around each test. Time moves only through Advance, so each wait is exact
 * game time and costs no real waiting.
 */
#include "presentation/audio/AudioManager.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Ref.h"
#include "presentation/audio/AudioCollectionPreloader.h"
#include "presentation/audio/AudioFixture.h"
#include "presentation/audio/AudioPlayer.h"
#include "presentation/audio/CoreAudioPlayer.h"

namespace torvane {
namespace {

using platform::engine::Entity;
using platform::engine::Object;

// Banks keep the order of the names given, so soundBanks[0] in the tests is the first name. With
// the default timing a player takes the collection as soon as it becomes active.
std::shared_ptr<AudioCollection> Collection(std::vector<std::string> banks, AudioBanksLoadTiming timing = AudioBanksLoadTiming::Awake) {
    auto collection = std::make_shared<AudioCollection>();
    collection->bankLoadTiming = timing;
    for (auto& bank : banks) collection->soundBanks.emplace_back(std::move(bank));
    return collection;
}

// Adds nothing to the player template; it only provides a concrete type that AddComponent can
// create.
class TestPlayer final : public AudioPlayer<AudioCollection> {};

// The collection is assigned while the object is inactive, because an Awake player takes it on
// activation and would otherwise find none.
Entity* PlayerOf(const std::shared_ptr<AudioCollection>& collection) {
    auto* object = Entity::Create("Player");
    object->SetActive(false);
    object->AddComponent<TestPlayer>()->audioCollection = collection;
    object->SetActive(true);
    return object;
}

class AudioManagerTest : public testing::AudioFixture {
protected:
    // Asks the sound engine and not the manager, so it shows what is really loaded rather than
    // what the counts say.
    static bool CarLoaded() { return Engine().IsBankLoaded("Car"); }
};

// Each step: seconds of game time to run, then an action; what holds afterwards.
TEST_F(AudioManagerTest, ReleasedBanksUnloadTenSecondsAfterTheFirstReleaseThatLeftNoUser) {
    // The wait runs before the change, so an unload that falls due during it is carried out first.
    // A released collection still counts until its banks are unloaded.
    struct Step {
        double wait;
        int change;  // +1 load, -1 release, 0 nothing
        bool carLoaded;
        std::size_t collections;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In the first case the release at 0 is due at 10, but the collection is taken again at 5. The
    // last wait ends at 5 + 6 = 11, past the due time, and the bank is still there. In the second
    // the waits add up to 2 + 1 + 6.9 = 9.9, just before the due time, and 0.2 more pass it.
    const std::vector<Case> cases{
        {"taken again within the wait", {{0, +1, true, 1}, {0, -1, true, 1}, {5, +1, true, 1}, {6, 0, true, 1}}},
        // Released at 0, taken at 2, released at 3: the first pending unload, due at 10, finds no user.
        {"the first pending unload decides",
         {{0, +1, true, 1}, {0, -1, true, 1}, {2, +1, true, 1}, {1, -1, true, 1}, {6.9, 0, true, 1}, {0.2, 0, false, 0}}},
        {"unloaded, then loaded anew", {{0, +1, true, 1}, {0, -1, true, 1}, {10.1, 0, false, 0}, {0, +1, true, 1}}},
        {"released though never loaded", {{0, -1, false, 0}, {10.1, 0, false, 0}}},
    };
    for (const Case& test : cases) {
        // Called by hand so that each case begins with a fresh world and manager. The test
        // framework calls SetUp and TearDown around the whole test as well, so both have to bear
        // being repeated.
        SetUp();
        const auto collection = Collection({"Car"});
        for (std::size_t i = 0; i < test.steps.size(); ++i) {
            const Step& step = test.steps[i];
            Advance(step.wait);
            if (step.change > 0) AudioManager::LoadAudioCollection(collection);
            if (step.change < 0) AudioManager::UnloadAudioCollection(collection);
            EXPECT_EQ(CarLoaded(), step.carLoaded) << test.name << ", step " << i;
            EXPECT_EQ(AudioManager::CollectionCount(), step.collections) << test.name << ", step " << i;
        }
        TearDown();
    }
}

TEST_F(AudioManagerTest, BankOfTwoCollectionsStaysWhileEitherHoldsIt) {
    const auto car = Collection({"Car"});
    const auto carAndMenu = Collection({"Car", "Menu"});
    AudioManager::LoadAudioCollection(car);
    AudioManager::LoadAudioCollection(carAndMenu);
    // Counts the collections that hold this bank, which is why two loads of different collections
    // give 2.
    EXPECT_EQ(AudioManager::BankUsers(car->soundBanks[0]), 2);
    AudioManager::UnloadAudioCollection(car);
    // Just over ten seconds, so the unload of the first collection has come due before the check.
    Advance(10.1);
    EXPECT_TRUE(CarLoaded()) << "the other collection still lists it";
    AudioManager::UnloadAudioCollection(carAndMenu);
    Advance(10.1);
    EXPECT_FALSE(CarLoaded());
    EXPECT_FALSE(Engine().IsBankLoaded("Menu"));
}

TEST_F(AudioManagerTest, TwoPlayersLoadOnceAndUnloadAfterTheSecondGoes) {
    const auto collection = Collection({"Car"});
    Entity* first = PlayerOf(collection);
    Entity* second = PlayerOf(collection);
    // Both players have taken their use already although no frame has run.
    EXPECT_EQ(AudioManager::UsersOf(*collection), 2);
    Object::Destroy(first);
    Advance(10.1);
    EXPECT_TRUE(CarLoaded());
    Object::Destroy(second);
    // Measured from the second player's end: 9.9 s is still within the wait, and the 0.2 s below
    // cross it.
    Advance(9.9);
    EXPECT_TRUE(CarLoaded());
    Advance(0.2);
    EXPECT_FALSE(CarLoaded());
}

TEST_F(AudioManagerTest, PlayersTakeTheirCollectionByItsTiming) {
    const auto custom = Collection({"Car"}, AudioBanksLoadTiming::Custom);
    Entity* player = PlayerOf(custom);
    Advance(0.1);
    EXPECT_FALSE(CarLoaded()) << "a custom collection is left to whoever loads it";
    // The test itself is now the one user. If the player released the collection when it goes, the
    // bank would be gone after the wait.
    AudioManager::LoadAudioCollection(custom);
    Object::Destroy(player);
    Advance(10.1);
    EXPECT_TRUE(CarLoaded()) << "nor does its player release it";

    const auto atStart = Collection({"Menu"}, AudioBanksLoadTiming::Start);
    // The test's own use keeps the count at 1, so what the player adds or wrongly takes away shows
    // as a change from that number.
    AudioManager::LoadAudioCollection(atStart);
    Entity* early = PlayerOf(atStart);
    EXPECT_EQ(AudioManager::UsersOf(*atStart), 1) << "a Start player waits for its first frame";
    // Removed at once, because a frame in between would let the player start and take its use.
    Object::DestroyImmediate(early);
    EXPECT_EQ(AudioManager::UsersOf(*atStart), 1) << "one gone before its first frame gives back no use it never took";
    PlayerOf(atStart);
    Advance(0.05);
    // One use from the test and one from the new player, which has now had its first frames.
    EXPECT_EQ(AudioManager::UsersOf(*atStart), 2);
}

TEST_F(AudioManagerTest, PreloaderHoldsItsCollectionsWhileItLives) {
    const auto collection = Collection({"Podium"});
    auto* object = Entity::Create("Preloader");
    object->SetActive(false);
    auto* preloader = object->AddComponent<AudioCollectionPreloader>();
    // Set before activation for the same reason as in PlayerOf: the preloader takes its list when
    // it becomes active, as the check without a frame shows.
    preloader->collections = {collection};
    object->SetActive(true);
    EXPECT_TRUE(Engine().IsBankLoaded("Podium"));
    Object::Destroy(object);
    Advance(10.1);
    EXPECT_FALSE(Engine().IsBankLoaded("Podium"));
}

TEST_F(AudioManagerTest, AsyncBanksLoadByTheManagersFrame) {
    const auto collection = Collection({"Car"});
    collection->bankLoadType = AudioBanksLoadType::Async;
    AudioManager::LoadAudioCollection(collection);
    // An async load only marks the bank at first; the loading itself is done in a later frame.
    EXPECT_EQ(collection->soundBanks[0].Status(), SoundBank::BankLoadStatus::Loading);
    // Runs two frames: the second starts at 0.0167 s, still short of 0.02.
    Advance(0.02);
    EXPECT_EQ(collection->soundBanks[0].Status(), SoundBank::BankLoadStatus::Loaded);
    // Neither entry can load, but both must leave the Loading state, and the first failure must
    // not keep the second from being tried.
    const auto broken = Collection({"", "NoSuchBank"});
    broken->bankLoadType = AudioBanksLoadType::Async;
    AudioManager::LoadAudioCollection(broken);
    Advance(0.02);
    EXPECT_EQ(broken->soundBanks[0].Status(), SoundBank::BankLoadStatus::FailToLoad) << "an empty reference";
    EXPECT_EQ(broken->soundBanks[1].Status(), SoundBank::BankLoadStatus::FailToLoad) << "a bank the middleware lacks";
}

class CoreAudioTest : public testing::AudioFixture {
protected:
    // Uses the real core collection from the game's data folder, which the fixture has set before
    // the test body runs.
    static CoreAudioPlayer* AddCore(Entity& object) {
        object.SetActive(false);
        auto* player = object.AddComponent<CoreAudioPlayer>();
        player->audioCollection = AudioCollection::LoadAsset<CoreAudioCollection>("CoreAudioCollection");
        object.SetActive(true);
        return player;
    }
};

TEST_F(CoreAudioTest, SecondCorePlayerRemovesItselfAndTheFirstStays) {
    EXPECT_EQ(CoreAudioPlayer::MusicVolume(), 0) << "no core player yet";
    // Without a core player this call has to do nothing; the test only needs it to return.
    CoreAudioPlayer::TestSfx();
    auto* first = AddCore(*Entity::Create("Core"));
    auto* secondObject = Entity::Create("Core 2");
    // A Ref turns null once its object is destroyed, while the raw pointer would give no sign of
    // it.
    const platform::engine::Ref<Entity> secondAlive(secondObject);
    AddCore(*secondObject);
    Advance(0.05);
    EXPECT_EQ(CoreAudioPlayer::Instance(), first);
    EXPECT_EQ(secondObject->GetComponent<CoreAudioPlayer>(), nullptr);
    EXPECT_NE(secondAlive.Get(), nullptr) << "its object stays";
    // The second player took a use when it became active, so the count returns to 1 only if it
    // released that use on removing itself.
    EXPECT_EQ(AudioManager::UsersOf(*first->audioCollection), 1) << "the second one gave its use back";
}

TEST_F(CoreAudioTest, VolumesAndMutesReachTheBuses) {
    AddCore(*Entity::Create("Core"));
    Advance(0.05);
    auto& mixer = platform::audio::SoundEngine::ProcessMixer();
    using platform::audio::Bus;
    struct Case {
        const char* name;
        std::function<void()> change;
        float music;
        float sfx;
    };
    // The rows build on one another and must stay in this order. A volume of 40 becomes a gain of
    // 0.4, and that value survives the muting. Unmuting all brings the effects back to 1 although
    // they had been muted on their own.
    const Case cases[] = {
        {"defaults", [] {}, 1.0f, 1.0f},
        {"music at 40", [] { CoreAudioPlayer::SetMusicVolume(40); }, 0.4f, 1.0f},
        {"effects muted", [] { CoreAudioPlayer::MuteSfx(); }, 0.4f, 0.0f},
        {"all muted", [] { CoreAudioPlayer::MuteAll(); }, 0.0f, 0.0f},
        {"all unmuted", [] { CoreAudioPlayer::UnmuteAll(); }, 0.4f, 1.0f},
        {"effects at 0", [] { CoreAudioPlayer::SetSfxVolume(0); }, 0.4f, 0.0f},
    };
    for (const Case& test : cases) {
        test.change();
        EXPECT_FLOAT_EQ(mixer.BusGain(Bus::Music), test.music) << test.name;
        EXPECT_FLOAT_EQ(mixer.BusGain(Bus::Sfx), test.sfx) << test.name;
    }
    // Reports the volume that was set, on a scale to 100, and not the mixer's gain.
    EXPECT_EQ(CoreAudioPlayer::MusicVolume(), 40);
    // The last case left the effects at 0, where the test sound could not be heard.
    CoreAudioPlayer::SetSfxVolume(80);
    CoreAudioPlayer::TestSfx();
    Advance(0.2);
    EXPECT_GT(Heard().Rms(0.0, 0.2), 0.05) << "the test sound plays on the effects bus";
}

}  // namespace
}  // namespace torvane
