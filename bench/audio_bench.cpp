#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundEngine.h"
#include "platform/engine/services/Resources.h"

namespace {

using torvane::platform::audio::AudioClip;
using torvane::platform::audio::Mixer;
using torvane::platform::audio::SoundEngine;
using torvane::platform::audio::VoiceSettings;

constexpr int kSampleRate = 48000;
// SDL's buffer for the client's device.
constexpr int kBlockFrames = 512;

std::shared_ptr<const AudioClip> Tone(double hz) {
    auto clip = std::make_shared<AudioClip>();
    clip->samples.resize(kSampleRate / 2);
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<float>(0.1 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kSampleRate));
    return clip;
}

// One iteration mixes one second of audio from 32 looping voices at pitches between 0.5 and
// 2, in device-sized blocks; its time is the share of one core that second of sound costs
// (goal: 2 %, 20 ms).
void BM_Mix32VoicesOneSecond(benchmark::State& state) {
    Mixer mixer(kSampleRate);
    for (int voice = 0; voice < 32; ++voice) {
        VoiceSettings settings;
        settings.loop = true;
        settings.gain = 0.1f;
        settings.pitch = 0.5f + 1.5f * static_cast<float>(voice) / 31.0f;
        mixer.Play(Tone(100.0 + 10.0 * voice), settings);
    }
    std::vector<float> block(2 * kBlockFrames);
    for (auto _ : state) {
        for (int done = 0; done < kSampleRate; done += kBlockFrames) {
            std::fill(block.begin(), block.end(), 0.0f);
            mixer.Mix(block.data(), kBlockFrames);
        }
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_Mix32VoicesOneSecond)->Unit(benchmark::kMillisecond);

// One event posted on the caller's thread (goal: 5 us): the car's drift started and stopped
// in turn on one object, with seven other cars' engines playing.
void BM_PostEvent(benchmark::State& state) {
    torvane::platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
    Mixer mixer(kSampleRate);
    SoundEngine engine(mixer);
    std::string error;
    if (!engine.LoadBank("Car", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (torvane::platform::audio::GameObjectId car = 2; car < 9; ++car) engine.PostEvent("PlayCarEngine", car);
    std::vector<float> block(2 * kBlockFrames);
    bool playing = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.PostEvent(playing ? "StopCarDrift" : "PlayCarDrift", 1));
        playing = !playing;
        // The released voice is freed by the next mix, as the device's thread would.
        state.PauseTiming();
        mixer.Mix(block.data(), 1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostEvent)->Unit(benchmark::kMicrosecond);

}  // namespace
