/*
 * Drives a SoundEngine with JSON banks from a temporary data folder and checks both what it
 * reports and what it makes the Mixer play. Events, parameters, switches, states and positions go
 * into the engine, which turns them into voices and bus gains on the mixer; the recording output
 * renders that mixer and SoundListening measures the result. A bank has to be written and loaded
 * before its events can be posted. Recorded time runs on across the Listen calls of a test until
 * the output is cleared.
 */
#include "platform/audio/SoundEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "platform/audio/RecordingAudioOutput.h"
#include "platform/engine/services/Resources.h"
#include "support/SoundListening.h"
#include "support/TempFolder.h"

namespace torvane::platform::audio {
namespace {

using testing::SoundListening;

// A data folder of its own: a 1 kHz tone clip and the banks each test writes.
class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(_data.Path() / "audio/banks");
        std::filesystem::create_directories(_data.Path() / "audio/clips");
        AudioClip tone;
        // One second with a peak of 0.5, so its RMS at full gain is 0.5 / sqrt(2) = 0.354. The
        // rate stays at the clip's default, which the tests take to be 48 kHz.
        tone.samples.resize(48000);
        for (std::size_t i = 0; i < tone.samples.size(); ++i)
            tone.samples[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 48000.0));
        Write("audio/clips/tone.wav", tone.ToWav());
        // The qualifier still names the namespace although the fixture has a member called engine,
        // because lookup before :: ignores objects.
        engine::Resources::SetDataFolder(_data.Path());
    }
    // The data folder is set through a static call and would outlive the fixture, so it is cleared
    // before the temporary folder goes.
    void TearDown() override { engine::Resources::SetDataFolder({}); }

    void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(_data.Path() / path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteBank(const std::string& name, const std::string& json) {
        // The temporary stream closes at the end of the statement, so the whole bank is on disk
        // before a load reads it. Writing the same name again replaces the file.
        std::ofstream(_data.Path() / ("audio/banks/" + name + ".json")) << json;
    }
    // A failed ASSERT leaves only this helper; the calling test runs on without its bank.
    void Load(const std::string& name) {
        std::string error;
        ASSERT_TRUE(engine.LoadBank(name, error)) << error;
    }
    // The first call of a start glides in; the second is at full gain.
    void Listen(double seconds) {
        output.Render(0.02);
        // Both calls add up to the seconds asked for, so windows can be counted from the Listen
        // calls alone. The argument has to be greater than 0.02.
        output.Render(seconds - 0.02);
    }
    double Rms(double from, double to) const { return SoundListening{output.samples()}.Rms(from, to); }
    double Frequency(double from, double to) const { return SoundListening{output.samples()}.Frequency(from, to); }

    testing::TempFolder _data;
    // The engine and the output are built on the mixer, so it must be declared before them; it is
    // then also destroyed after them.
    Mixer mixer;
    SoundEngine engine{mixer};
    RecordingAudioOutput output{mixer};
};

// Rpm 0 to 100 maps to pitch 1 to 2, so 50 gives 1.5, and Volume maps to a bus gain of 0 to 1 in
// the same way. The state Mute = On silences the bus whatever the volume is, and OnGrass plays
// only for an object whose Surface switch is Grass.
constexpr const char* kEngineBank = R"({
  "parameters": {"Rpm": {"min": 0, "max": 100, "default": 0}, "Volume": {"min": 0, "max": 100, "default": 100}},
  "buses": {"sfx": {"volume": {"parameter": "Volume", "from": 0, "to": 1}, "mutedBy": [{"group": "Mute", "state": "On"}]}},
  "events": {
    "Start": [{"action": "loop", "clip": "tone", "pitch": {"parameter": "Rpm", "from": 1, "to": 2}}],
    "Stop": [{"action": "stop", "event": "Start"}],
    "Quiet": [{"action": "setParameter", "parameter": "Volume", "value": 0}],
    "Hush": [{"action": "setState", "group": "Mute", "state": "On"}],
    "OnGrass": [{"action": "play", "clip": "tone", "whenSwitch": {"group": "Surface", "value": "Grass"}}]
  }
})";

TEST_F(SoundEngineTest, LoopPlaysUntilItsStopEventOnTheSameObject) {
    WriteBank("Engine", kEngineBank);
    Load("Engine");
    ASSERT_TRUE(engine.PostEvent("Start", 7));
    Listen(0.2);
    EXPECT_NEAR(Rms(0.05, 0.2), 0.5 / std::sqrt(2.0), 0.01);
    engine.PostEvent("Stop", 8);
    Listen(0.2);
    EXPECT_GT(Rms(0.25, 0.4), 0.3) << "a stop on another object stops nothing";
    engine.PostEvent("Stop", 7);
    // This call starts at 0.4 s and its first 0.02 s glide out, so from 0.42 s on the level is
    // exactly zero.
    Listen(0.2);
    EXPECT_EQ(Rms(0.42, 0.6), 0.0);
    EXPECT_EQ(engine.PlayingCount("Start", 7), 0);
    EXPECT_FALSE(engine.PostEvent("Missing", 7));
}

TEST_F(SoundEngineTest, ObjectParameterBendsOnlyThatObjectsVoices) {
    WriteBank("Engine", kEngineBank);
    Load("Engine");
    engine.PostEvent("Start", 1);
    // Set on an object that plays nothing; if the value leaked to object 1, its pitch would double
    // to 2000 Hz.
    engine.SetParameter("Rpm", 100.0f, 2);
    Listen(0.3);
    EXPECT_NEAR(Frequency(0.02, 0.3), 1000.0, 10.0) << "the default of 0 gives pitch 1";
    // The loop is already playing and no Update follows, so the new value has to reach the running
    // voice without one: pitch 1.5 gives 1500 Hz.
    engine.SetParameter("Rpm", 50.0f, 1);
    // Clearing starts the recorded time at zero again, so the same window can be used for the new
    // pitch.
    output.Clear();
    Listen(0.3);
    EXPECT_NEAR(Frequency(0.02, 0.3), 1500.0, 10.0);
    // Without an object the value is the global one, which holds for objects that have none of
    // their own, such as 3.
    engine.SetParameter("Rpm", 0.0f);
    EXPECT_EQ(engine.GetParameter("Rpm", 1), 50.0f) << "an object's own value wins over the global one";
    EXPECT_EQ(engine.GetParameter("Rpm", 3), 0.0f);
    engine.SetParameter("Rpm", NAN, 1);
    EXPECT_EQ(engine.GetParameter("Rpm", 1), 50.0f) << "no number is no value";
}

TEST_F(SoundEngineTest, BusVolumeAndMuteStatesSilenceTheBus) {
    WriteBank("Engine", kEngineBank);
    Load("Engine");
    struct Case {
        const char* name;
        std::function<void()> change;
        float busGain;
    };
    // The cases run in this order on one engine and each builds on the state the last one left.
    // Unmuting must give back 0.5, which shows that muting does not overwrite the volume.
    const Case cases[] = {
        {"full volume", [] {}, 1.0f},
        {"half volume", [&] { engine.SetParameter("Volume", 50.0f); }, 0.5f},
        {"muted at half volume", [&] { engine.PostEvent("Hush", kGlobalObject); }, 0.0f},
        {"unmuted", [&] { engine.SetState("Mute", "Off"); }, 0.5f},
        {"an event sets the volume", [&] { engine.PostEvent("Quiet", kGlobalObject); }, 0.0f},
    };
    for (const Case& test : cases) {
        test.change();
        EXPECT_FLOAT_EQ(mixer.BusGain(Bus::Sfx), test.busGain) << test.name;
        EXPECT_FLOAT_EQ(mixer.BusGain(Bus::Music), 1.0f) << test.name;
    }
    engine.UnloadBank("Engine");
    EXPECT_FLOAT_EQ(mixer.BusGain(Bus::Sfx), 1.0f) << "the bus rule goes with its bank";
}

TEST_F(SoundEngineTest, SwitchChoosesWhetherAnActionRuns) {
    WriteBank("Engine", kEngineBank);
    Load("Engine");
    engine.PostEvent("OnGrass", 4);
    EXPECT_EQ(engine.PlayingCount("OnGrass", 4), 0) << "no switch value yet";
    engine.SetSwitch("Surface", "Grass", 4);
    engine.PostEvent("OnGrass", 4);
    engine.PostEvent("OnGrass", 5);
    EXPECT_EQ(engine.PlayingCount("OnGrass", 4), 1);
    EXPECT_EQ(engine.PlayingCount("OnGrass", 5), 0);
    // The voice already playing is kept and only the switch is dropped. Had the switch survived,
    // the next post would bring the count to 2.
    engine.ForgetObject(4);
    engine.PostEvent("OnGrass", 4);
    EXPECT_EQ(engine.PlayingCount("OnGrass", 4), 1) << "a forgotten object has no switch; what played plays on";
}

TEST_F(SoundEngineTest, PlacedSoundsPanTowardsTheirSideOfTheEar) {
    WriteBank("Engine", kEngineBank);
    Load("Engine");
    const engine::Vector3 right{1.0f, 0.0f, 0.0f};
    EXPECT_EQ(engine.PanOf(7), 0.0f) << "no ear";
    // The second vector points to the ear's right-hand side. It is given a length of 3, and an
    // object straight to the right must still get a pan of exactly 1.
    engine.SetListener({0.0f, 0.0f, 0.0f}, right * 3.0f);
    engine.SetObjectPosition(7, {10.0f, 0.0f, 0.0f});
    engine.SetObjectPosition(8, {0.0f, 0.0f, 10.0f});
    EXPECT_EQ(engine.PanOf(7), 1.0f);
    EXPECT_EQ(engine.PanOf(8), 0.0f) << "straight ahead";
    EXPECT_EQ(engine.PanOf(9), 0.0f) << "unplaced";
    engine.SetObjectPosition(kGlobalObject, {-10.0f, 0.0f, 0.0f});
    EXPECT_EQ(engine.PanOf(kGlobalObject), 0.0f) << "the global object has no place";

    // Object 7 already has its place, so the voice starts panned hard right and the left ear stays
    // silent from the beginning.
    engine.PostEvent("Start", 7);
    Listen(0.2);
    const auto ear = [this](int channel, double from, double to) { return SoundListening{output.samples(), 48000, channel}.Rms(from, to); };
    EXPECT_LT(ear(0, 0.05, 0.2), 0.01);
    EXPECT_GT(ear(1, 0.05, 0.2), 0.3);

    // The car drives round to the left; the next update follows it.
    engine.SetObjectPosition(7, {-10.0f, 0.0f, 1.0f});
    engine.Update();
    // This stretch runs from 0.2 to 0.4 s; measuring from 0.25 s leaves out the glide from right
    // to left.
    Listen(0.2);
    EXPECT_GT(ear(0, 0.25, 0.4), 0.3);
    EXPECT_LT(ear(1, 0.25, 0.4), 0.01);

    engine.ForgetObject(7);
    engine.Update();
    Listen(0.2);
    EXPECT_NEAR(ear(0, 0.45, 0.6), ear(1, 0.45, 0.6), 1e-6) << "a forgotten object is in the middle";
    // Placed again first, so that the zero comes from the missing ear and not from the object
    // having been forgotten.
    engine.SetObjectPosition(7, {10.0f, 0.0f, 0.0f});
    engine.ClearListener();
    EXPECT_EQ(engine.PanOf(7), 0.0f);
    engine.SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(engine.PanOf(7), 0.0f) << "an ear with no right hand is no ear";
}

TEST_F(SoundEngineTest, UnloadStopsTheBanksVoicesAndItsEvents) {
    WriteBank("Engine", kEngineBank);
    Load("Engine");
    // Loading a bank twice does not count twice: one unload removes it and a second one finds
    // nothing.
    Load("Engine");
    engine.PostEvent("Start", 1);
    EXPECT_TRUE(engine.UnloadBank("Engine"));
    EXPECT_FALSE(engine.UnloadBank("Engine"));
    // Start is a loop and would never end by itself, so the unload must have stopped it.
    EXPECT_EQ(mixer.PlayingVoices(), 0);
    EXPECT_FALSE(engine.PostEvent("Start", 1));
}

TEST_F(SoundEngineTest, AsyncLoadCompletesAtTheNextUpdate) {
    WriteBank("Engine", kEngineBank);
    std::vector<bool> results;
    engine.LoadBankAsync("Engine", [&](bool loaded) { results.push_back(loaded); });
    // No such bank was written. Its callback must still come, with false, and after the first one,
    // as requests are answered in the order they were made.
    engine.LoadBankAsync("Nowhere", [&](bool loaded) { results.push_back(loaded); });
    EXPECT_FALSE(engine.IsBankLoaded("Engine"));
    engine.Update();
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_TRUE(engine.IsBankLoaded("Engine"));
}

TEST_F(SoundEngineTest, MalformedBanksAreRefusedWithWhy) {
    struct Case {
        const char* name;
        const char* json;
        const char* says;
    };
    // The last field of each case is a fragment the error must contain, so that a bank's author
    // can find the faulty entry.
    const Case cases[] = {
        {"not JSON", "{", "not JSON"},
        {"no events", R"({"parameters": {}})", "\"events\""},
        {"unknown action", R"({"events": {"E": [{"action": "explode"}]}})", "explode"},
        {"play without clip", R"({"events": {"E": [{"action": "play"}]}})", "clip"},
        {"missing clip file", R"({"events": {"E": [{"action": "play", "clip": "nowhere"}]}})", "nowhere"},
        {"bad bus", R"({"events": {"E": [{"action": "play", "clip": "tone", "bus": "voice"}]}})", "bus"},
        {"stop without event", R"({"events": {"E": [{"action": "stop"}]}})", "target"},
        {"empty range", R"({"parameters": {"P": {"min": 5, "max": 5}}, "events": {}})", "P"},
        {"bad mapping", R"({"events": {"E": [{"action": "play", "clip": "tone", "gain": "loud"}]}})", "gain"},
    };
    for (const Case& test : cases) {
        // The same file is overwritten for each case. A refused bank must leave nothing loaded
        // under its name, or the next case would not start afresh.
        WriteBank("Bad", test.json);
        std::string error;
        EXPECT_FALSE(engine.LoadBank("Bad", error)) << test.name;
        EXPECT_NE(error.find(test.says), std::string::npos) << test.name << ": " << error;
        EXPECT_FALSE(engine.IsBankLoaded("Bad")) << test.name;
    }
}

}  // namespace
}  // namespace torvane::platform::audio
