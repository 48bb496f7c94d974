/*
 * Drives the car, menu, podium, button and volume code against the sound engine and checks what it
 * really plays. Several tests add their player through AddPlayer, call its methods and move time
 * on with Advance. Results are read in two ways: Playing counts the live instances of an event on
 * one object, while the fixture's output samples are measured for loudness or frequency. The
 * output keeps growing from one Advance to the next, so a measurement either clears it first or
 * picks a later window of it. Bank tests watch the user count of a collection instead.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/ui/Button.h"
#include "presentation/audio/AudioController.h"
#include "presentation/audio/AudioFixture.h"
#include "presentation/audio/AudioObject.h"
#include "presentation/audio/CarAudioPlayer.h"
#include "presentation/audio/CarVisualSound.h"
#include "presentation/audio/CoreAudioPlayer.h"
#include "presentation/audio/MenuAudioPlayer.h"
#include "presentation/audio/MenuSfxPlayer.h"
#include "presentation/audio/PodiumAudioPlayer.h"
#include "presentation/audio/VolumeSettings.h"

namespace torvane {
namespace {

using platform::engine::Entity;
using platform::engine::Object;
using platform::engine::Ref;
using testing::SoundListening;

// Adds the component while the object is inactive, so that audioCollection is already set when the
// object is switched on and the player starts up. Adding it to an active object would let the
// player wake without a collection.
template <class Player, class Collection>
Player* AddPlayer(Entity& object, std::shared_ptr<Collection> collection) {
    object.SetActive(false);
    auto* player = object.AddComponent<Player>();
    player->audioCollection = std::move(collection);
    object.SetActive(true);
    return player;
}

class GameSoundPlayersTest : public testing::AudioFixture {
protected:
    // Counts one event on one object. The same event posted on another object does not show up
    // here, which is how the scrape test proves that the sound sits on the source and not on the
    // car.
    static int Playing(const char* event, const Entity* object) { return Engine().PlayingCount(event, AudioObjectId(*object)); }
};

// The checks close in on the stop from both sides. The scrape starts at 1/60 s, still plays 0.2 s
// and 0.3 s after that, and is gone at 0.35 s, which fits a stop 0.33 s after the start.
TEST_F(GameSoundPlayersTest, ScrapePlaysOncePerCooldownAndStopsACooldownLater) {
    // The scrape posted as the looping drift, so that only its stop event can end it.
    auto collection = std::make_shared<CarAudioCollection>();
    collection->soundBanks = {SoundBank("Car")};
    collection->PlayCarScrape = {"PlayCarDrift"};
    collection->StopCarScrape = {"StopCarDrift"};
    auto* car = AddPlayer<CarAudioPlayer>(*Entity::Create("Car"), collection);
    auto* source = Entity::Create("ScrapeSource");

    car->PlayCarScrape(source);
    EXPECT_EQ(Playing("PlayCarDrift", source), 0) << "the cooldown starts at 0: no scrape in the first frame";
    Advance(1.0 / 60.0);
    car->PlayCarScrape(source);
    EXPECT_EQ(Playing("PlayCarDrift", source), 1);
    Advance(0.2);
    // The ignored call must not push the stop back either. Counted from this call, the stop would
    // come 0.53 s after the start, and the last check at 0.35 s would still find the sound
    // playing.
    car->PlayCarScrape(source);
    EXPECT_EQ(Playing("PlayCarDrift", source), 1) << "0.2 s later the second scrape is ignored";
    Advance(0.1);
    EXPECT_EQ(Playing("PlayCarDrift", source), 1);
    Advance(0.05);
    EXPECT_EQ(Playing("PlayCarDrift", source), 0) << "stopped 0.33 s after it started";
}

TEST_F(GameSoundPlayersTest, DriftIgnoresRepeatedStartsAndStops) {
    auto* object = Entity::Create("Car");
    auto* car = AddPlayer<CarAudioPlayer>(*object, AudioCollection::LoadAsset<CarAudioCollection>("CarAudioCollection"));
    // A stop with nothing playing comes first on purpose: it must not leave a state behind that
    // swallows the start after it.
    car->StopCarDrift();
    car->PlayCarDrift();
    car->PlayCarDrift();
    EXPECT_EQ(Playing("PlayCarDrift", object), 1);
    // Two starts made one instance, so one stop has to be enough; the second stop has nothing left
    // to end and must not block the start further down.
    car->StopCarDrift();
    car->StopCarDrift();
    // Gives the stop 0.05 s to take effect before the count is read.
    Advance(0.05);
    EXPECT_EQ(Playing("PlayCarDrift", object), 0);
    car->PlayCarDrift();
    EXPECT_EQ(Playing("PlayCarDrift", object), 1) << "a start after a stop plays again";
}

TEST_F(GameSoundPlayersTest, EnginePitchRisesWithSpeedGearByGear) {
    auto* object = Entity::Create("Car");
    auto* car = AddPlayer<CarAudioPlayer>(*object, AudioCollection::LoadAsset<CarAudioCollection>("CarAudioCollection"));
    auto* sound = object->AddComponent<CarVisualSound>();
    sound->minPitch = 20.0f;
    // Six gears of 10 m/s: gear g starts at 20 + 20 g and climbs to 100 at its top.
    struct Case {
        float speed;
        float pitch;
    };
    // At 25 m/s the car is halfway through gear 2, which starts at 20 + 2 x 20 = 60 and has 40
    // left to climb: 60 + 0.5 x 40 = 80. At -5 m/s the gear is still 0 and the pitch stays at 20;
    // at -15 m/s it is one gear below, 20 - 20 = 0. NaN has no gear and falls back to the lowest
    // pitch.
    const Case cases[] = {
        {0.0f, 20.0f},  {5.0f, 60.0f},  {9.99f, 99.92f}, {10.0f, 40.0f},  // the top of gear 0 is the start of gear 1
        {25.0f, 80.0f}, {-5.0f, 20.0f},                                   // reversing: no rise within the gear
        {-15.0f, 0.0f},                                                   // and 20 less for each further gear's worth
        {NAN, 20.0f},
    };
    for (const Case& test : cases) EXPECT_NEAR(sound->EnginePitch(test.speed, 10.0f), test.pitch, 0.01f) << test.speed;
    // A gear width of 0 leaves nothing to divide the speed by. The answer is then minPitch itself,
    // not a computed value, so it is compared exactly.
    EXPECT_EQ(sound->EnginePitch(30.0f, 0.0f), 20.0f) << "a car without top speed keeps the lowest pitch";

    car->PlayCarEngine();
    // Cleared so that the times passed to Frequency count from the pitch change. The first 0.05 s
    // are left out of the measurement to keep the changeover from blurring it.
    output.Clear();
    car->SetEnginePitch(0.0f);
    Advance(0.3);
    const double idle = Heard().Frequency(0.05, 0.3);
    output.Clear();
    car->SetEnginePitch(100.0f);
    Advance(0.3);
    // Comparing the two measurements cancels the engine clip's own frequency: twice the rate over
    // half the rate is 2 / 0.5 = 4, whatever the clip contains.
    EXPECT_NEAR(Heard().Frequency(0.05, 0.3) / idle, 4.0, 0.2) << "pitch 0 to 100 plays the engine from half to twice its rate";
    car->StopCarEngine();
    Advance(0.05);
    EXPECT_EQ(Playing("PlayCarEngine", object), 0);
}

TEST_F(GameSoundPlayersTest, PlacedObjectsAreHeardFromTheirSideOfTheEar) {
    auto* ear = Entity::Create("AudioListener");
    ear->AddComponent<AudioObjectListener>();
    auto* object = Entity::Create("Car");
    object->transform()->SetPosition({20.0f, 0.0f, 5.0f});
    object->AddComponent<AudioObject>();
    auto* car = AddPlayer<CarAudioPlayer>(*object, AudioCollection::LoadAsset<CarAudioCollection>("CarAudioCollection"));
    car->PlayCarEngine();
    // Measures 0.2 s of one channel, 0 for left and 1 for right. The output is not cleared in this
    // test, so from counts from its beginning: the changes fall at 0, 0.3 and 0.6 s, and the
    // windows at 0.1, 0.4 and 0.7 s each start 0.1 s after one. Another Advance in between would
    // shift every later window.
    const auto loudness = [this](int channel, double from) {
        return SoundListening{output.samples(), 48000, channel}.Rms(from, from + 0.2);
    };

    Advance(0.3);
    // Shows that there is a sound at all before the two sides are compared.
    EXPECT_GT(loudness(1, 0.1), 0.01);
    EXPECT_LT(loudness(0, 0.1), 0.2 * loudness(1, 0.1)) << "a car on the right is heard on the right";

    // Turned round, the ear has the car on its left.
    ear->transform()->SetRotation(platform::engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    Advance(0.3);
    EXPECT_LT(loudness(1, 0.4), 0.2 * loudness(0, 0.4));

    // Switching the ear off takes the listening position away while the engine keeps playing, so
    // left and right must come out equal although the car still stands 20 m to the side.
    ear->SetActive(false);
    Advance(0.3);
    EXPECT_NEAR(loudness(0, 0.7), loudness(1, 0.7), 1e-4) << "without an ear every sound is in the middle";
}

TEST_F(GameSoundPlayersTest, MenuMusicFollowsTheNavigatorStates) {
    auto collection = std::make_shared<MenuAudioCollection>();
    collection->soundBanks = {SoundBank("Menu")};
    collection->PlayMenuMusic = {"PlayMenuMusic"};
    collection->StopMenuMusic = {"StopMenuMusic"};
    auto* object = Entity::Create("Menu");
    auto* menu = AddPlayer<MenuAudioPlayer>(*object, collection);
    // A state that neither starts nor stops the music. Passing through it must leave the running
    // music alone, hence the single start in the last case.
    constexpr int kCars = 2;
    struct Case {
        const char* name;
        std::vector<int> states;
        int starts;
    };
    const Case cases[] = {
        {"Home twice", {MenuAudioPlayer::kHome, MenuAudioPlayer::kHome}, 1},
        {"Home, Hud, Home", {MenuAudioPlayer::kHome, MenuAudioPlayer::kHud, MenuAudioPlayer::kHome}, 2},
        {"Home, preview, Home", {MenuAudioPlayer::kHome, MenuAudioPlayer::kTrackPreview, MenuAudioPlayer::kHome}, 2},
        {"Home, Cars, Home", {MenuAudioPlayer::kHome, kCars, MenuAudioPlayer::kHome}, 1},
    };
    for (const Case& test : cases) {
        // Ends the music left by the case before and waits until it has dropped out of the count.
        // Otherwise the first Home would find one instance already playing, and its start would be
        // missed.
        menu->OnStateChanged(MenuAudioPlayer::kHud);
        Advance(0.05);
        int starts = 0;
        for (const int state : test.states) {
            // A start shows as a rise of the count across the call. Home twice goes 0 to 1 and
            // then 1 to 1, one start; Home, Hud, Home goes 0 to 1, falls back to 0, and rises
            // again, two starts.
            const int before = Playing("PlayMenuMusic", object);
            menu->OnStateChanged(state);
            if (Playing("PlayMenuMusic", object) > before) ++starts;
            // Without this wait the music stopped by Hud could still be counted when the next Home
            // arrives, and the restart would not look like a rise.
            Advance(0.05);
        }
        EXPECT_EQ(starts, test.starts) << test.name;
        EXPECT_EQ(Playing("PlayMenuMusic", object), 1) << test.name << ": one music at the end";
    }
}

TEST_F(GameSoundPlayersTest, RepeatedRacesKeepTheMenuBanksCounted) {
    // This local pointer is no user in the manager's sense: with it alive, the count is still 1
    // when only the player holds the banks.
    const auto collection = AudioCollection::LoadAsset<MenuAudioCollection>("MenuAudioCollection");
    auto* object = Entity::Create("Menu");
    auto* menu = AddPlayer<MenuAudioPlayer>(*object, collection);
    for (int race = 0; race < 5; ++race) {
        menu->OnStateChanged(MenuAudioPlayer::kHome);
        EXPECT_EQ(AudioManager::UsersOf(*collection), 2) << "the player and its music, race " << race;
        menu->OnStateChanged(MenuAudioPlayer::kHud);
        // Read before time moves on, so the music has to give its use back within the state
        // change. A use lost in each race would show as 2 here and grow from then on.
        EXPECT_EQ(AudioManager::UsersOf(*collection), 1) << "race " << race;
        Advance(0.1);
    }
    Object::Destroy(object);
    // The banks are not expected to go together with their last user; the check waits a little
    // over 10 s before it looks.
    Advance(10.1);
    EXPECT_FALSE(Engine().IsBankLoaded("Menu")) << "the last holder gone, the menu's banks go";
}

TEST_F(GameSoundPlayersTest, SecondPodiumPlayerDestroysItsObject) {
    const auto collection = AudioCollection::LoadAsset<PodiumAudioCollection>("PodiumAudioCollection");
    auto* first = AddPlayer<PodiumAudioPlayer>(*Entity::Create("Podium"), collection);
    auto* secondObject = Entity::Create("Podium 2");
    // Watches the entity without keeping it alive and turns null once it is destroyed. The plain
    // pointer secondObject would go on pointing at the old address, so it is not used after the
    // next step.
    const Ref<Entity> second(secondObject);
    AddPlayer<PodiumAudioPlayer>(*secondObject, collection);
    Advance(0.05);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(PodiumAudioPlayer::Instance(), first);
    first->StartPodiumMusic();
    EXPECT_EQ(Playing("PlayPodiumMusic", first->entity()), 1);
    // The music is playing, yet the count is 1: here only the player is a user, unlike the menu,
    // where its music counts as well. A use kept by the destroyed second player would make it 2.
    EXPECT_EQ(AudioManager::UsersOf(*collection), 1) << "the second one gave its use back";
}

TEST_F(GameSoundPlayersTest, PodiumSceneMusicLastsAsLongAsItsPlayer) {
    auto* object = Entity::Create("PodiumCamera");
    // AddPlayer does not fit here, because playOnStart must also be set before the object is
    // switched on.
    object->SetActive(false);
    auto* podium = object->AddComponent<PodiumAudioPlayer>();
    podium->audioCollection = AudioCollection::LoadAsset<PodiumAudioCollection>("PodiumAudioCollection");
    podium->playOnStart = true;
    object->SetActive(true);
    EXPECT_EQ(Playing("PlayPodiumMusic", object), 0) << "from its first frame";
    Advance(0.05);
    EXPECT_EQ(Playing("PlayPodiumMusic", object), 1);
    EXPECT_GT(Heard().Rms(0.02, 0.05), 0.01);
    // Taken while the object exists. Playing works the id out from the entity, so it cannot be
    // called once that is destroyed.
    const auto id = AudioObjectId(*object);
    Object::Destroy(object);
    Advance(0.05);
    EXPECT_EQ(Engine().PlayingCount("PlayPodiumMusic", id), 0);
}

TEST_F(GameSoundPlayersTest, TimeScaleBendsTheEffectsThroughTheMixer) {
    struct Case {
        float volume;
        float decibels;
    };
    // The scale is linear in decibels, -80 + 80 x volume, with the volume held between 0 and 1:
    // 0.5 gives -40, 2 gives the same 0 dB as 1, and -1 the same -80 dB as 0.
    for (const Case& test : {Case{0.0f, -80.0f}, Case{0.5f, -40.0f}, Case{1.0f, 0.0f}, Case{2.0f, 0.0f}, Case{-1.0f, -80.0f}})
        EXPECT_FLOAT_EQ(AudioController::VolumeToAttenuation(test.volume), test.decibels) << test.volume;
    AudioController controller;
    controller.SetSfxPitchWithTimeScale(0.5f);
    controller.SetSfxVolumeWithTimeScale(0.5f);
    float pitch = 0.0f;
    float volume = 0.0f;
    ASSERT_TRUE(controller.mixer().GetFloat("SFXPitch", pitch));
    ASSERT_TRUE(controller.mixer().GetFloat("SFXVolume", volume));
    // Half way along the curve: 0.5 + 0.5 x 0.5 = 0.75. The volume below follows from the decibel
    // scale, -80 + 80 x 0.8 = -16.
    EXPECT_FLOAT_EQ(pitch, 0.75f) << "the default curve runs from 0.5 at a standstill to 1";
    EXPECT_FLOAT_EQ(volume, -16.0f) << "volume 0.8 is -16 dB";
    controller.SetSfxPitchWithTimeScale(1.0f);
    controller.SetSfxVolumeWithTimeScale(1.0f);
    // The gain is read from the mixer shared by the whole process, so it must be back at 1 or
    // slow-motion damping would outlast the slow motion.
    EXPECT_FLOAT_EQ(platform::audio::SoundEngine::ProcessMixer().BusGain(platform::audio::Bus::Sfx), 1.0f) << "released at 1";
}

TEST_F(GameSoundPlayersTest, VolumeOneMutesAsZeroDoes) {
    AudioManager::LoadAudioCollection(AudioCollection::LoadAsset<CoreAudioCollection>("CoreAudioCollection"));
    auto& mixer = platform::audio::SoundEngine::ProcessMixer();
    using platform::audio::Bus;
    struct Case {
        int volume;
        float gain;
    };
    // The gain is volume / 100, with one exception: 2 gives 0.02, but 1 gives 0 and not 0.01. The
    // list ends at 50, so both buses stand at 0.5 when the mute below begins.
    for (const Case& test : {Case{100, 1.0f}, Case{2, 0.02f}, Case{1, 0.0f}, Case{0, 0.0f}, Case{50, 0.5f}}) {
        VolumeSettings::ChangeMusic(test.volume);
        VolumeSettings::ChangeSfx(test.volume);
        EXPECT_FLOAT_EQ(mixer.BusGain(Bus::Music), test.gain) << test.volume;
        EXPECT_FLOAT_EQ(mixer.BusGain(Bus::Sfx), test.gain) << test.volume;
    }
    VolumeSettings::ChangeMusic(1);
    // Applying a stored 1 must read it as a mute too and not bring the music back at a gain of
    // 0.01.
    VolumeSettings::Apply(1, 1);
    EXPECT_FLOAT_EQ(mixer.BusGain(Bus::Music), 0.0f) << "start-up leaves a mute as it was";
}

TEST_F(GameSoundPlayersTest, PlainButtonsClickThroughTheInstalledPlayer) {
    auto* shell = Entity::Create("Shell");
    auto* click = shell->AddComponent<platform::audio::AudioSource>();
    std::string error;
    click->clip = platform::audio::AudioClip::Load("audio/clips/click.wav", error);
    ASSERT_TRUE(click->clip) << error;
    auto* scene = shell->AddComponent<SceneMenuSfxPlayer>();
    scene->_naiveButton = click;
    struct Case {
        const char* name;
        MenuButtonSfx sfx;
        bool installed;
        bool heard;
    };
    // The two silent cases differ in their reason: in the first the button wants a click but no
    // player is installed, in the last a player is installed but the button asks for no sound.
    const Case cases[] = {
        {"naive, nothing installed", MenuButtonSfx::Naive, false, false},
        {"naive", MenuButtonSfx::Naive, true, true},
        {"none", MenuButtonSfx::None, true, false},
    };
    for (const Case& test : cases) {
        MenuSfxPlayer::SetPlayer(test.installed ? scene : nullptr);
        auto* object = Entity::Create("Button");
        auto* button = object->AddComponent<platform::ui::Button>();
        // The button goes inactive before its sound component is added, so that _sfx is set by the
        // time the component becomes active.
        object->SetActive(false);
        object->AddComponent<ButtonSfxPlayer>()->_sfx = test.sfx;
        object->SetActive(true);
        // Drops what earlier cases played, so the loudness below belongs to this click alone.
        output.Clear();
        button->onClick.Invoke();
        Advance(0.05);
        EXPECT_EQ(Heard().Rms(0.0, 0.05) > 0.01, test.heard) << test.name;
        Object::DestroyImmediate(object);
    }
    Object::DestroyImmediate(shell);
    // The last case left scene installed, so destroying the shell does have a player to take out.
    EXPECT_NE(MenuSfxPlayer::Player(), static_cast<IMenuSfxPlayer*>(scene)) << "a destroyed player uninstalls itself";
}

}  // namespace
}  // namespace torvane
