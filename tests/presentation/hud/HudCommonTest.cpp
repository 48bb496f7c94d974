/*
 * Drives the common HUD through its controller and reads label texts, visibility and colour back
 * from the entity tree. Texts and layouts change at once, while the lap tip and the countdown
 * advance as Frames() runs the main loop, so those tests measure time in frames. Beeps are checked
 * both as pitches the view publishes and as sound rendered from the process-wide mixer. A derived
 * fixture adds recording callbacks to follow the back button to its confirmation and result.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HudFixture.h"
#include "foundation/text/Utils.h"
#include "platform/audio/RecordingAudioOutput.h"
#include "platform/audio/SoundEngine.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/hud/HudCommonView.h"
#include "presentation/hud/HudText.h"
#include "support/SoundListening.h"

namespace torvane {
namespace {

using platform::engine::Entity;
using platform::ui::Text;

class HudCommon : public testing::HudWorld {
protected:
    Entity* Find(std::string_view path) const {
        // A missing path gives null here, but Label() and Shown() use the result unchecked, so
        // they need a path that exists.
        auto* found = hud->commonView().entity()->transform()->Find(path);
        return found ? found->entity() : nullptr;
    }
    const Text& Label(std::string_view path) const { return *Find(path)->GetComponent<Text>(); }
    bool Shown(std::string_view path) const { return Find(path)->activeInHierarchy(); }
    IHudCommonController& common() const { return *controllers.Common; }
};

TEST_F(HudCommon, TimesAndSpeedAreWrittenAsTheRaceRecordsRoundThem) {
    // Both tables share this type; in the speed table, seconds holds metres per second.
    struct Case {
        float seconds;
        std::string expected;
    };
    // Zero, negative and non-finite times share the placeholder. 83.4567 s is one minute and
    // 23.4567 s, rounded to 23.457.
    const Case times[] = {
        {0.0f, "--:--:---"},
        {-3.0f, "--:--:---"},
        {std::numeric_limits<float>::quiet_NaN(), "--:--:---"},
        {std::numeric_limits<float>::infinity(), "--:--:---"},
        {83.4567f, "01:23.457"},
        // The last millisecond rounds up into the next minute, as in the results.
        {59.9996f, "01:00.000"},
    };
    for (const Case& c : times) {
        common().SetTimerText(c.seconds);
        common().SetLastLapText(c.seconds);
        common().SetBestLapText(c.seconds);
        EXPECT_EQ(Label("Timers/Timer").text(), c.expected) << c.seconds;
        EXPECT_EQ(Label("Timers/LastLap").text(), c.expected) << c.seconds;
        EXPECT_EQ(Label("Timers/BestLap").text(), c.expected) << c.seconds;
        // Only finite positive times are compared with the shared formatter; the placeholder cases
        // rest on the expected strings alone.
        if (std::isfinite(c.seconds) && c.seconds > 0.0f) {
            EXPECT_EQ(c.expected, Utils::FormatTimeForRacing(c.seconds));
        }
    }

    // Speeds are multiplied by 3.6 to give km/h: 10 becomes 36 and -2 becomes -7.2, shown as -7.
    // The case -0.1 gives -0.36, which must read 0 without a minus sign, and NaN also reads 0.
    const Case speeds[] = {{10.0f, "36"}, {-2.0f, "-7"}, {0.0f, "0"}, {-0.1f, "0"}, {std::numeric_limits<float>::quiet_NaN(), "0"}};
    for (const Case& c : speeds) {
        common().SetSpeedText(c.seconds);
        EXPECT_EQ(Label("Speed/Value").text(), c.expected) << c.seconds << " m/s";
        EXPECT_EQ(Label("Speed/Shadow").text(), c.expected) << "the shadow reads the same";
    }
}

TEST_F(HudCommon, LayoutsShowTheirPanelsAndTheRaceShowsTheLapCounterEvenOffCircuits) {
    EXPECT_TRUE(Shown("Waiting")) << "set-up shows the waiting panel";
    EXPECT_EQ(Label("Laps/Count").text(), "0/3");
    EXPECT_EQ(Label("Timers/Timer").text(), "--:--:---");

    // False hides the counter but the numbers are kept: the race layout below shows 1/3 without
    // another SetLaps().
    common().SetLaps(1, 3, false);
    EXPECT_FALSE(Shown("Laps"));
    common().SetTutorialHud(false);
    EXPECT_FALSE(Shown("Timers"));
    EXPECT_FALSE(Shown("Buttons/Back"));
    EXPECT_FALSE(Shown("Buttons/Settings"));
    EXPECT_TRUE(Shown("MinimapPanel/Minimap"));

    // The layouts follow one another on the same HUD, so each must also undo what the one before
    // hid: the countdown brings Settings back, the race brings Back, the timers and the laps.
    common().SetCountdownHud(false);
    EXPECT_FALSE(Shown("Buttons/Back"));
    EXPECT_TRUE(Shown("Buttons/Settings"));
    EXPECT_FALSE(Shown("Laps"));

    common().SetRaceHud(true);
    EXPECT_TRUE(Shown("Laps"));
    EXPECT_EQ(Label("Laps/Count").text(), "1/3");
    EXPECT_TRUE(Shown("Timers"));
    EXPECT_TRUE(Shown("Buttons/Back"));

    common().HideMinimap();
    EXPECT_FALSE(Shown("MinimapPanel/Minimap"));
    common().ShowMinimap();
    EXPECT_TRUE(Shown("MinimapPanel/Minimap"));
    common().ShowFinishedPanel();
    EXPECT_TRUE(Shown("Finished"));
}

TEST_F(HudCommon, LapTipNamesTheLastLapOrCountsAndFadesOutOverTheSecondSecond) {
    // The first argument counts from zero: 2 of 3 is the third and final lap, 1 of 3 reads "2 /
    // 3".
    common().ShowLapTip(2, 3);
    EXPECT_EQ(Label("LapTip").text(), "hud.final_lap");
    common().ShowLapTip(1, 3);
    EXPECT_EQ(Label("LapTip").text(), "<size=-20>hud.lap</size>\n2 / 3");

    // The checks fall at 0.5 s, 1.5 s and 2.5 s: before the fade, halfway through it at alpha 0.5,
    // and after its end.
    Frames(2, 0.25f);
    EXPECT_TRUE(Shown("LapTip"));
    EXPECT_FLOAT_EQ(Label("LapTip").color().a, 1.0f) << "opaque for the first second";
    Frames(4, 0.25f);
    EXPECT_NEAR(Label("LapTip").color().a, 0.5f, 1e-4f);
    Frames(4, 0.25f);
    EXPECT_FALSE(Shown("LapTip")) << "gone once its two seconds are over";
}

TEST_F(HudCommon, CountdownShowsItsDigitsWithABeepEachThenGoAtHalfPitch) {
    struct Case {
        float start;
        std::vector<float> beeps;
        int framesToGo;  // frames of 0.25 s after the start's own until Go shows
    };
    // The start itself takes the first step, so 6 s is 24 frames less one, 23, and 2 s is 8 less
    // one, 7. With 0 s Go shows before another frame runs.
    const Case cases[] = {
        // 6 s: nothing for 3 s, then 3, 2, 1 with a beep each and Go.
        {6.0f, {1.0f, 1.0f, 1.0f, 0.5f}, 23},
        // 2 s or less: digits at once but the beep for 3 never comes.
        {2.0f, {0.5f}, 7},
        {0.0f, {0.5f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // A fresh HUD for each start.
        SetUp();
        std::vector<float> beeps;
        // Subscribed after SetUp(), which replaces the view, and before the start, because a
        // countdown of 0 s beeps for Go within the StartCountDown() call.
        hud->commonView().OnBeep.Subscribe([&](float pitch) { beeps.push_back(pitch); });
        Frames(1, 0.25f);
        common().StartCountDown(c.start, false);
        std::vector<std::string> shown;
        int frames = 0;
        // The limit of 40 frames, 10 s, is well past the longest start and ends the loop if Go
        // never shows.
        while (Label("Countdown").text() != "hud.go" && frames < 40) {
            // A text is noted only when it differs from the last one, so a digit that stands for
            // several frames counts once.
            if (Shown("Countdown") && (shown.empty() || shown.back() != Label("Countdown").text()))
                shown.push_back(Label("Countdown").text());
            Frames(1, 0.25f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToGo);
        EXPECT_FALSE(Shown("Waiting")) << "the digits replace the waiting panel";
        if (c.start > 3.0f) {
            EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
        }
        EXPECT_EQ(beeps, c.beeps);
        Frames(4, 0.25f);
        EXPECT_FALSE(Shown("Countdown")) << "Go fades out over one second";
    }
}

// Heard: the beep (880 Hz) as each digit shows and Go an octave lower, at the countdown's times.
TEST_F(HudCommon, CountdownBeepsAreHeardOnTime) {
    // The mixer is shared by the whole process, so sounds left from earlier tests are stopped
    // before recording.
    auto& mixer = platform::audio::SoundEngine::ProcessMixer();
    mixer.StopAll();
    platform::audio::RecordingAudioOutput output(mixer);
    common().StartCountDown(6.0f, false);
    // Seven seconds leave one after Go. Rendering 1/60 s of sound per frame keeps sample time
    // equal to game time.
    for (int frame = 0; frame < 7 * 60; ++frame) {
        Frames(1);
        output.Render(1.0 / 60.0);
    }
    const testing::SoundListening heard{output.samples()};
    struct Beep {
        double at;
        double hz;
    };
    // Each search starts 0.5 s after the previous beep began, past that beep but well before the
    // next, one second later.
    double from = 0.0;
    for (const Beep& beep : {Beep{3.0, 880.0}, Beep{4.0, 880.0}, Beep{5.0, 880.0}, Beep{6.0, 440.0}}) {
        const double start = heard.FirstSound(from);
        EXPECT_NEAR(start, beep.at, 0.04) << beep.at;
        EXPECT_NEAR(heard.Frequency(start + 0.02, start + 0.2), beep.hz, 15.0) << beep.at;
        from = start + 0.5;
    }
}

TEST_F(HudCommon, ANegativeCountdownGoesStraightToTheFadeAndLeavesTheWaitingPanelUp) {
    int beeps = 0;
    hud->commonView().OnBeep.Subscribe([&](float) { ++beeps; });
    common().StartCountDown(-1.0f, false);
    // 70 frames are about 1.17 s, longer than the one-second fade, so the countdown text must be
    // gone.
    Frames(70);
    EXPECT_FALSE(Shown("Countdown"));
    EXPECT_TRUE(Shown("Waiting"));
    EXPECT_EQ(beeps, 0);
}

// The callbacks only record, so the test plays the player's part by calling the stored question's
// result itself.
class HudGiveUp : public HudCommon {
protected:
    RaceHudView::Dependencies Dependencies() override {
        RaceHudView::Dependencies dependencies;
        dependencies.common.versusMaxPlayers = 6;
        dependencies.common.showConfirmation = [this](HudCommonController::Confirmation question) { asked.push_back(std::move(question)); };
        dependencies.common.giveUp = [this](int place) { places.push_back(place); };
        return dependencies;
    }
    // Invokes the button's click event directly, without pointer input.
    void PressBack() const { Find("Buttons/Back")->GetComponent<platform::ui::Button>()->onClick.Invoke(); }

    std::vector<HudCommonController::Confirmation> asked;
    std::vector<int> places;
};

TEST_F(HudGiveUp, BackAsksFirstAndAYesRecordsTheVersusLastPlace) {
    PressBack();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "give_up.title");
    EXPECT_EQ(asked[0].yes, "give_up.yes");
    // The same stored question is answered twice, first no and then yes, so the single place
    // recorded must come from the yes. Its value 6 is versusMaxPlayers.
    asked[0].result(false);
    EXPECT_TRUE(places.empty()) << "no: nothing happens";
    asked[0].result(true);
    EXPECT_EQ(places, std::vector<int>{6});

    int controlsOpened = 0;
    common().OnControlsPopUpClicked().Subscribe([&] { ++controlsOpened; });
    Find("Buttons/Settings")->GetComponent<platform::ui::Button>()->onClick.Invoke();
    EXPECT_EQ(controlsOpened, 1);
}

}  // namespace
}  // namespace torvane
