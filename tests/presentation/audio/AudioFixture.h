#pragma once

#include <gtest/gtest.h>

#include "platform/audio/RecordingAudioOutput.h"
#include "platform/audio/SoundEngine.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Resources.h"
#include "presentation/audio/AudioManager.h"
#include "support/SoundListening.h"

namespace torvane::testing {

// A fresh world over the game's data, a fresh middleware and manager, and the process mixer
// recorded: frames of game time run with Advance, and what they made is heard in Heard.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::engine::World::Reset();
        platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
        platform::audio::SoundEngine::Instance().Reset();
        AudioManager::Initialize();
    }
    void TearDown() override {
        platform::engine::World::Reset();
        platform::audio::SoundEngine::Instance().Reset();
        platform::engine::Resources::SetDataFolder({});
    }

    // Frames of 1/60 s of game time, each followed by its share of sound.
    void Advance(double seconds) {
        constexpr double kFrame = 1.0 / 60.0;
        for (double done = 0.0; done + 1e-9 < seconds; done += kFrame) {
            platform::engine::MainLoop::RunFrame(kFrame);
            output.Render(kFrame);
        }
    }
    SoundListening Heard() const { return SoundListening{output.samples()}; }
    static platform::audio::SoundEngine& Engine() { return platform::audio::SoundEngine::Instance(); }

    platform::audio::RecordingAudioOutput output{platform::audio::SoundEngine::ProcessMixer()};
};

}  // namespace torvane::testing
