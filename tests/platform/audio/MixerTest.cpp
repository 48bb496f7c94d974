/*
 * Plays clips through a Mixer without a sound device and measures what comes out. A test starts
 * voices with Play, pulls stretches of time through RecordingAudioOutput::Render and measures the
 * recorded interleaved stereo samples with SoundListening, over windows given in seconds. Recorded
 * time adds up across the Render calls of a test, so a window has to be read against the sum of
 * the calls before it. Gain and pan glide over one call, which is why level checks start after a
 * short first call. The last two tests check how AudioClip writes and reads WAV bytes.
 */
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/audio/RecordingAudioOutput.h"
#include "support/SoundListening.h"

namespace torvane::platform::audio {
namespace {

using testing::SoundListening;

// One second of a 1 kHz sine at the mixer's rate, full scale.
std::shared_ptr<const AudioClip> Tone(int sampleRate = 48000, double hz = 1000.0) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = sampleRate;
    // One second of samples holds a whole number of periods at a whole-number frequency, so a
    // looped tone joins its own start without a click.
    clip->samples.resize(static_cast<std::size_t>(sampleRate));
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate));
    return clip;
}

TEST(Mixer, PitchAndClipRateSetTheHeardFrequency) {
    struct Case {
        const char* name;
        int clipRate;
        float pitch;
        double heardHz;
    };
    // The heard frequency must be 1000 Hz times the pitch whatever the clip's rate, because Tone
    // writes 1 kHz at the rate it is given: 1000 x 2/3 = 666.7.
    const Case cases[] = {
        {"as recorded", 48000, 1.0f, 1000.0},
        {"an octave up", 48000, 2.0f, 2000.0},
        {"a fifth down", 48000, 2.0f / 3.0f, 666.7},
        // A 24 kHz clip of 1 kHz read at 48 kHz still sounds at 1 kHz.
        {"half-rate clip", 24000, 1.0f, 1000.0},
    };
    for (const Case& test : cases) {
        Mixer mixer;
        RecordingAudioOutput output(mixer);
        VoiceSettings settings;
        settings.loop = true;
        settings.pitch = test.pitch;
        ASSERT_TRUE(mixer.Play(Tone(test.clipRate), settings)) << test.name;
        // One call is enough here although the voice is still gliding in, since the glide changes
        // the level and not the frequency.
        output.Render(0.5);
        EXPECT_NEAR(SoundListening{output.samples()}.Frequency(0.05, 0.5), test.heardHz, 10.0) << test.name;
    }
}

TEST(Mixer, GainOfVoiceAndBusMultiply) {
    Mixer mixer;
    RecordingAudioOutput output(mixer);
    VoiceSettings settings;
    settings.loop = true;
    settings.gain = 0.5f;
    settings.bus = Bus::Music;
    const VoiceId voice = mixer.Play(Tone(), settings);
    // Set before anything is rendered, so the glide of the first call already aims at the product
    // of both gains.
    mixer.SetBusGain(Bus::Music, 0.5f);
    // The first call glides in from silence; from the second on the gain holds.
    output.Render(0.1);
    output.Render(0.2);
    // The later windows, up to 0.6 s, are measured through this same object, so it has to follow
    // the recording as it grows; a copy taken here would end at 0.3 s.
    const SoundListening heard{output.samples()};
    // A full-scale sine has an RMS of 1/sqrt(2); 0.5 x 0.5 of it is 0.177.
    EXPECT_NEAR(heard.Rms(0.1, 0.3), 0.25 / std::sqrt(2.0), 0.005);
    mixer.SetBusGain(Bus::Sfx, 0.0f);
    output.Render(0.1);
    EXPECT_NEAR(heard.Rms(0.3, 0.4), 0.177, 0.005) << "another bus's gain left it alone";
    mixer.SetBusGain(Bus::Music, 0.0f);
    // The call from 0.4 to 0.5 s glides down to zero and the next one is silent throughout, so the
    // check can ask for exactly 0.0.
    output.Render(0.1);
    output.Render(0.1);
    EXPECT_EQ(heard.Rms(0.5, 0.6), 0.0);
    EXPECT_TRUE(mixer.IsPlaying(voice)) << "a silent bus keeps its voices";
}

TEST(Mixer, PanFadesTheFarEarAndKeepsTheNearOne) {
    struct Case {
        float pan;
        double left;
        double right;
    };
    const double full = 1.0 / std::sqrt(2.0);
    // Only the far ear is turned down, in proportion to the pan: at 0.5 the left keeps 1 - 0.5 =
    // half its level. A pan out of range counts as the nearest end, so -4 sounds like -1.
    const Case cases[] = {{0.0f, full, full}, {-1.0f, full, 0.0}, {1.0f, 0.0, full}, {0.5f, full / 2, full}, {-4.0f, full, 0.0}};
    for (const Case& test : cases) {
        Mixer mixer;
        RecordingAudioOutput output(mixer);
        VoiceSettings settings;
        settings.loop = true;
        settings.pan = test.pan;
        ASSERT_TRUE(mixer.Play(Tone(), settings));
        // The first call glides in from silence.
        output.Render(0.02);
        output.Render(0.28);
        // The last argument picks the channel, 0 for left and 1 for right.
        EXPECT_NEAR((SoundListening{output.samples(), 48000, 0}.Rms(0.05, 0.3)), test.left, 0.01) << test.pan;
        EXPECT_NEAR((SoundListening{output.samples(), 48000, 1}.Rms(0.05, 0.3)), test.right, 0.01) << test.pan;
    }
}

TEST(Mixer, PanMovesWithoutAStep) {
    Mixer mixer;
    RecordingAudioOutput output(mixer);
    VoiceSettings settings;
    settings.loop = true;
    const VoiceId voice = mixer.Play(Tone(), settings);
    output.Render(0.1);
    mixer.SetPan(voice, 1.0f);
    output.Render(0.01);
    output.Render(0.1);
    const auto& samples = output.samples();
    float largestStep = 0.0f;
    // The first call fills frames 0 to 4799 and the 0.01 s call adds 480 more, so the loop looks
    // at the call in which the pan glides. Index 2 * frame is the left sample, the ear that falls
    // silent.
    for (std::size_t frame = 4801; frame < 4800 + 480; ++frame)
        largestStep = std::max(largestStep, std::abs(samples[2 * frame] - samples[2 * (frame - 1)]));
    // A 1 kHz sine moves at most 2 pi / 48 per sample; a jump to silence would be larger.
    EXPECT_LT(largestStep, 0.14f);
    EXPECT_NEAR((SoundListening{samples, 48000, 0}.Rms(0.12, 0.21)), 0.0, 1e-6);
}

TEST(Mixer, OneShotEndsAndItsIdGoesStale) {
    Mixer mixer;
    RecordingAudioOutput output(mixer);
    const VoiceId voice = mixer.Play(Tone(), {});
    // Default settings do not loop, so 1.2 s runs past the end of the one-second tone.
    output.Render(1.2);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(SoundListening{output.samples()}.Rms(1.01, 1.2), 0.0);
    const VoiceId next = mixer.Play(Tone(), {});
    EXPECT_EQ(next.slot, voice.slot) << "the slot is reused";
    // Both ids name the same slot, so Stop has to tell them apart by more than the slot; otherwise
    // the old id would cut off the new voice.
    mixer.Stop(voice);
    EXPECT_TRUE(mixer.IsPlaying(next)) << "a stale id stops nothing";
}

TEST(Mixer, ReleaseFadesOutWithinOneCall) {
    Mixer mixer;
    RecordingAudioOutput output(mixer);
    VoiceSettings settings;
    settings.loop = true;
    const VoiceId voice = mixer.Play(Tone(), settings);
    output.Render(0.1);
    mixer.Release(voice);
    output.Render(0.01);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    const auto& samples = output.samples();
    EXPECT_LT(std::abs(samples[samples.size() - 2]), 0.01f) << "the last frame has glided to silence";
}

TEST(Mixer, FullPoolRefusesNewVoices) {
    Mixer mixer;
    VoiceSettings settings;
    settings.loop = true;
    // Looping voices never end by themselves, so no slot comes free while the pool fills.
    for (int i = 0; i < Mixer::kVoices; ++i) ASSERT_TRUE(mixer.Play(Tone(), settings));
    EXPECT_FALSE(mixer.Play(Tone(), settings));
    EXPECT_FALSE(mixer.Play(std::make_shared<AudioClip>(), settings)) << "an empty clip plays nothing";
}

TEST(Mixer, EngineSourcesNeedTheListener) {
    Mixer mixer;
    RecordingAudioOutput output(mixer);
    VoiceSettings settings;
    settings.loop = true;
    settings.needsListener = true;
    mixer.Play(Tone(), settings);
    // Switched off before the first call, so there is no glide out to hear and the level is
    // exactly zero.
    mixer.SetListenerOn(false);
    output.Render(0.1);
    EXPECT_EQ(SoundListening{output.samples()}.Rms(0.0, 0.1), 0.0);
}

TEST(AudioClip, WavRoundTripKeepsTheSamples) {
    AudioClip clip;
    clip.name = "ramp";
    clip.sampleRate = 22050;
    clip.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f};
    std::string error;
    const auto read = AudioClip::FromWav("ramp", clip.ToWav(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->sampleRate, 22050);
    ASSERT_EQ(read->samples.size(), clip.samples.size());
    // The tolerance is slightly more than one 16-bit step of 1/32768, and the ramp includes both
    // ends of the range.
    for (std::size_t i = 0; i < clip.samples.size(); ++i) EXPECT_NEAR(read->samples[i], clip.samples[i], 1.0 / 32000.0);
}

TEST(AudioClip, RejectsWhatIsNoPcmWav) {
    AudioClip clip;
    clip.samples = {0.1f, 0.2f};
    auto bytes = clip.ToWav();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    auto float32 = bytes;
    float32[20] = 3;  // format tag 3: IEEE float
    auto eightBit = bytes;
    // Bytes 34 and 35 of a plain 44-byte WAV header hold the bits per sample, low byte first.
    eightBit[34] = 8;
    // The cut at 36 bytes falls right after the format chunk: 12 bytes of RIFF header and 24 of
    // format.
    const Case cases[] = {
        {"empty", {}},
        {"truncated header", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10)},
        {"no data chunk", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 36)},
        {"float samples", float32},
        {"8-bit samples", eightBit},
    };
    for (const Case& test : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav("bad", test.bytes, error)) << test.name;
        EXPECT_FALSE(error.empty()) << test.name;
    }
    std::string error;
    auto cut = bytes;
    // Losing one byte leaves the second 16-bit sample incomplete, so only the first is read.
    cut.resize(cut.size() - 1);
    const auto read = AudioClip::FromWav("cut", cut, error);
    ASSERT_TRUE(read) << "a data chunk cut short is read as far as it goes: " << error;
    EXPECT_EQ(read->samples.size(), 1u);
}

}  // namespace
}  // namespace torvane::platform::audio
