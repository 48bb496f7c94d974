/*
 * These tests listen to the sound rendered for the shell's menus. The first sends game states to
 * the music controller and measures whether the output is audible after each; the second separates
 * the two roles of the configured player, whose copies play button sounds while it follows the
 * states itself. Rendered time moves only when a test calls Advance.
 */
#include <gtest/gtest.h>

#include "app/ConfiguredMenuAudioPlayer.h"
#include "app/GameContext.h"
#include "app/MusicController.h"
#include "platform/audio/AudioListener.h"
#include "presentation/audio/AudioFixture.h"
#include "presentation/audio/MenuAudioPlayer.h"

namespace torvane::app {
namespace {

using State = GameContext::State;

class ShellAudioTest : public testing::AudioFixture {
protected:
    // Whether the last tenth of a second rendered was heard.
    bool HeardLately() const {
        // Samples are interleaved in stereo, so half their number is the number of frames: 96000
        // samples at 48000 Hz end at 1.0 s, and the window runs from 0.9 to 1.0.
        const double end = static_cast<double>(output.samples().size() / 2) / output.sampleRate();
        return Heard().Rms(end - 0.1, end) > 0.005;
    }
};

TEST_F(ShellAudioTest, MenuMusicPlaysOnHomeAndStopsForTheRace) {
    MusicController music;
    struct Step {
        State state;
        bool heard;
    };
    // The order matters: Tours is expected to be silent right after Hud, whereas Cars follows Home
    // with the music already playing.
    const Step steps[] = {
        {State::Home, true},   {State::Cars, true}, {State::Home, true},          {State::Hud, false},
        {State::Tours, false}, {State::Home, true}, {State::TrackPreview, false},
    };
    for (const Step& step : steps) {
        music.OnStateChanged(static_cast<int>(step.state));
        // 0.3 s is longer than the window HeardLately measures, so nothing from the previous state
        // is left in it.
        Advance(0.3);
        EXPECT_EQ(HeardLately(), step.heard) << static_cast<int>(step.state);
    }
    EXPECT_EQ(platform::audio::AudioListener::EnabledCount(), 0) << "the race's ear, not the shell's";
}

TEST_F(ShellAudioTest, CopiesPlayTheButtonSoundsAndTheConfiguredOneTheStates) {
    ConfiguredMenuAudioPlayer configured;
    ASSERT_NE(configured.player(), nullptr);
    {
        // A copy makes no sound of its own accord, so what is heard after each press comes from
        // the button.
        auto copy = configured.CreateCopy();
        Advance(0.1);
        EXPECT_FALSE(HeardLately());
        copy->ButtonClick();
        Advance(0.1);
        EXPECT_TRUE(HeardLately());
        Advance(0.2);
        copy->ButtonBack();
        Advance(0.1);
        EXPECT_TRUE(HeardLately());
    }
    configured.OnStateChanged(static_cast<int>(State::Home));
    EXPECT_TRUE(configured.player()->IsMenuMusicPlaying());
    configured.OnStateChanged(static_cast<int>(State::Hud));
    EXPECT_FALSE(configured.player()->IsMenuMusicPlaying());
    // The bank outlives both the destroyed copy and the stopped music.
    EXPECT_TRUE(Engine().IsBankLoaded("Menu"));
}

}  // namespace
}  // namespace torvane::app
