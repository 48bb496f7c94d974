/*
 * Checks the easing functions as plain calculations, and tween playback by running the engine's
 * main loop in fixed steps. The playback tests share a fixture whose float is both the start a
 * tween reads and the value it writes, so a test makes a tween, runs frames and compares that
 * float with a number worked out by hand. The step is 0.25 s throughout, which binary floating
 * point holds exactly, so elapsed times land on delays and ends without drift. Two tests add
 * coroutines that wait on a tween, one of them while the tween's target is destroyed.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>
#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/core/Time.h"
#include "platform/tween/Tweens.h"
#include "support/FreshWorld.h"

namespace torvane::platform::tween {
namespace {

using engine::MainLoop;

// The InOut forms are sampled at 0.25 or 0.75 because at 0.5 they all give 0.5 and could not be
// told apart. InOutQuad at 0.75, for example, is 1 - 2 x 0.25^2 = 0.875.
TEST(Ease, MatchesTheClosedFormsAtChosenTimes) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(3.14159265f / 4.0f)},
        {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4.0f)},
        {Ease::InOutSine, 0.25f, 0.5f * (1.0f - std::cos(3.14159265f / 4.0f))},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.75f, 0.96875f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.25f, 0.5f * (1.0f - std::sqrt(0.75f))},
        // 2^-5 sin((0.5 - 0.075) 2pi / 0.3) + 1, the sine being sin(5pi/6 + 2pi) = 0.5.
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.5f, -0.015625f},
        // 0.25 (2.70158 x 0.5 - 1.70158)
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
    }
    // Walks the enum by number, so the values between these two must stay contiguous. The
    // tolerance is tight because a bare 2^(10t - 10) gives about 0.00098 at t = 0: the exponential
    // forms have to meet their ends exactly.
    for (int ease = static_cast<int>(Ease::Linear); ease <= static_cast<int>(Ease::InOutBounce); ++ease) {
        EXPECT_NEAR(Evaluate(static_cast<Ease>(ease), 0.0f), 0.0f, 1e-6f) << ease;
        EXPECT_NEAR(Evaluate(static_cast<Ease>(ease), 1.0f), 1.0f, 1e-6f) << ease;
    }
}

// With a count of 3, each stroke takes a third of the time: up, down, up. Time 0.5 is halfway down
// the second stroke, hence 0.5, and 1/6 is halfway up the first, which InFlash squares to 0.25.
TEST(Ease, FlashFormsZigZagTheirCountOfStrokes) {
    const EaseParameters three{3.0f, 0.3f};
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f / 3.0f, three), 1.0f, 1e-5f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.5f, three), 0.5f, 1e-5f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f, three), 1.0f, 1e-5f) << "an odd count ends on the end";
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f, {2.0f, 0.3f}), 0.0f, 1e-5f) << "an even count ends on the start";
    EXPECT_NEAR(Evaluate(Ease::InFlash, 1.0f / 6.0f, three), 0.25f, 1e-5f) << "half a stroke, squared";
}

class TweenPlayback : public testing::FreshWorld {
protected:
    // Runs frames of `step` seconds.
    static void Run(int frames, double step) {
        for (int i = 0; i < frames; ++i) MainLoop::RunFrame(step);
    }
    // Every tween from the helper below reads and writes this one float, so a test should play
    // only one of them at a time.
    float value = 0.0f;
    // Linear easing keeps the value proportional to elapsed time, which lets the expected numbers
    // be worked out by hand. The lambdas hold the fixture's address, so such a tween must not be
    // played after the fixture is gone.
    std::shared_ptr<Tween> Linear(float end, float duration) {
        auto tween = Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
        tween->SetEase(Ease::Linear);
        return tween;
    }
};

TEST_F(TweenPlayback, DelayThenScaledFrameTime) {
    auto tween = Linear(10.0f, 1.0f);
    tween->SetDelay(0.5f);
    value = 2.0f;  // the start is read when the delay is over
    Run(1, 0.25);
    EXPECT_FLOAT_EQ(value, 2.0f) << "still in the delay";
    Run(1, 0.25);
    EXPECT_FLOAT_EQ(value, 2.0f) << "the delay is over: the start value, read now";
    // The frame that used up the delay had no time left to play. This one is a quarter of the way
    // from 2 to 10: 2 + 8 x 0.25 = 4.
    Run(1, 0.25);
    EXPECT_FLOAT_EQ(value, 4.0f);
    engine::Time::SetTimeScale(0.5f);
    // Played time goes from 0.25 to 0.375 s, so the value is 2 + 8 x 0.375 = 5.
    Run(1, 0.25);
    EXPECT_FLOAT_EQ(value, 5.0f) << "a quarter second at half speed is an eighth";
    engine::Time::SetTimeScale(0.0f);
    Run(3, 0.25);
    EXPECT_FLOAT_EQ(value, 5.0f) << "held by a time scale of 0";
    engine::Time::SetTimeScale(1.0f);
    // Played time would reach 1.125 s. Without a stop at the duration the value would overshoot to
    // 11.
    Run(3, 0.25);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_FALSE(tween->IsActive()) << "auto-killed on completion";
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenPlayback, LoopsRestartYoyoAndIncrement) {
    // The columns are read after 2, 5, 10 and 13 frames in all. At 1.25 s the second loop is a
    // quarter through: Restart gives 2.5, Yoyo is on its way back at 7.5, and Incremental adds the
    // finished loop's 10 to give 12.5.
    struct Case {
        LoopType type;
        float at0_5, at1_25, at2_5, atEnd;
    } cases[] = {
        {LoopType::Restart, 5.0f, 2.5f, 5.0f, 10.0f},
        {LoopType::Yoyo, 5.0f, 7.5f, 5.0f, 10.0f},
        {LoopType::Incremental, 5.0f, 12.5f, 25.0f, 30.0f},
    };
    for (const auto& c : cases) {
        // The tween takes its start from this float, and the case before left it at its own end
        // value.
        value = 0.0f;
        auto tween = Linear(10.0f, 1.0f);
        tween->SetLoops(3, c.type);
        const int type = static_cast<int>(c.type);
        Run(2, 0.25);
        EXPECT_FLOAT_EQ(value, c.at0_5) << type;
        Run(3, 0.25);
        EXPECT_FLOAT_EQ(value, c.at1_25) << type;
        Run(5, 0.25);
        EXPECT_FLOAT_EQ(value, c.at2_5) << type;
        Run(3, 0.25);
        EXPECT_FLOAT_EQ(value, c.atEnd) << type;
        // Auto-kill has ended the tween by now, but the shared pointer keeps its final state
        // readable.
        EXPECT_TRUE(tween->IsComplete()) << type;
        EXPECT_EQ(tween->CompletedLoops(), 3) << type;
    }
}

TEST_F(TweenPlayback, BackwardsRewindAndCompleteRaiseTheirEvents) {
    auto tween = Linear(10.0f, 1.0f);
    // The tween is reversed, completed and restarted below, so it has to outlive its first arrival
    // at an end.
    tween->SetAutoKill(false);
    int completed = 0;
    int rewound = 0;
    tween->OnComplete().Subscribe([&] { ++completed; });
    tween->OnRewind().Subscribe([&] { ++rewound; });
    Run(2, 0.25);
    EXPECT_FLOAT_EQ(value, 5.0f);
    tween->PlayBackwards();
    Run(1, 0.25);
    EXPECT_FLOAT_EQ(value, 2.5f);
    // The first of these frames reaches the start. The other two show that the tween stays there
    // and raises the rewind event only once.
    Run(3, 0.25);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_EQ(rewound, 1);
    EXPECT_FALSE(tween->IsPlaying()) << "paused at the start";
    // Complete, and Rewind further down, write the value and raise their event at once, with no
    // frame run in between.
    tween->Complete();
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(completed, 1);
    tween->Play();
    Run(2, 0.25);
    EXPECT_FLOAT_EQ(value, 10.0f) << "a completed tween stays completed";
    EXPECT_TRUE(tween->IsActive()) << "auto-kill is off";
    tween->Rewind();
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_EQ(rewound, 2);
    tween->Restart();
    Run(4, 0.25);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(completed, 2);
    tween->Kill();
    // If the killed tween still took the call, the value would go back to its start of 0.
    tween->Restart();
    EXPECT_FLOAT_EQ(value, 10.0f) << "a killed tween writes nothing";
}

TEST_F(TweenPlayback, CurveIsFollowedWhenTheEaseIsUnset) {
    auto tween = Linear(10.0f, 1.0f);
    // The curve overload replaces the ease set by the helper. The curve's output is the fraction
    // of the way to the end, so 0.25 at half time gives 10 x 0.25 = 2.5.
    tween->SetEase(engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.5f));
    Run(2, 0.25);
    EXPECT_FLOAT_EQ(value, 2.5f) << "curve(0.5) = 0.25";
    EXPECT_EQ(tween->ease(), Ease::Unset);
}

struct Holder final : engine::ScriptBehaviour {
    float alpha = 1.0f;
};

struct Waiter final : engine::ScriptBehaviour {
    bool done = false;
    bool rewound = false;
    // The tween is taken by value so that the suspended coroutine holds its own reference to it.
    engine::Routine AwaitCompletion(std::shared_ptr<Tween> tween) {
        co_await tween->WaitForCompletion();
        done = true;
    }
    engine::Routine AwaitRewind(std::shared_ptr<Tween> tween) {
        co_await tween->WaitForRewind();
        rewound = true;
    }
};

TEST_F(TweenPlayback, TweenOfADestroyedTargetDoesNothingAndReleasesItsWaiters) {
    auto* object = engine::Entity::Create("Faded");
    auto* holder = object->AddComponent<Holder>();
    // The waiter sits on an entity of its own, so destroying the tween's target does not take the
    // routine with it.
    auto* waiter = engine::Entity::Create("Waiter")->AddComponent<Waiter>();
    bool wrote = false;
    auto tween = Tweens::To([holder] { return holder->alpha; },
                            [holder, &wrote](float alpha) {
                                wrote = true;
                                holder->alpha = alpha;
                            },
                            0.0f, 1.0f);
    // The lambdas hold a bare pointer to the component. Naming it as the target is what ties the
    // tween to its life, so the setter stops being called once it is destroyed.
    tween->SetTarget(engine::Ref<engine::Object>(holder));
    int completed = 0;
    tween->OnComplete().Subscribe([&] { ++completed; });
    waiter->StartRoutine(waiter->AwaitCompletion(tween));
    Run(1, 0.25);
    EXPECT_TRUE(wrote);
    engine::Object::Destroy(object);
    Run(1, 0.25);  // the object goes at the end of this frame
    // Cleared only after the destroying frame, since the object still exists during that frame and
    // may be written to.
    wrote = false;
    Run(4, 0.25);
    EXPECT_FALSE(wrote) << "the setter never reaches a destroyed object";
    EXPECT_FALSE(tween->IsActive());
    // Losing the target ends the tween without counting as completion: the event stays silent, yet
    // the waiting routine is let go.
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(waiter->done) << "a routine waiting on it does not hang";
}

TEST_F(TweenPlayback, RoutinesAwaitCompletionAndRewind) {
    auto* waiter = engine::Entity::Create("Waiter")->AddComponent<Waiter>();
    auto tween = Linear(1.0f, 0.5f);
    // An auto-killed tween could not be played backwards for the second half of the test.
    tween->SetAutoKill(false);
    waiter->StartRoutine(waiter->AwaitCompletion(tween));
    Run(1, 0.25);
    EXPECT_FALSE(waiter->done);
    Run(1, 0.25);
    EXPECT_TRUE(waiter->done) << "goes on in the frame the tween completes";
    tween->PlayBackwards();
    waiter->StartRoutine(waiter->AwaitRewind(tween));
    Run(1, 0.25);
    EXPECT_FALSE(waiter->rewound);
    Run(1, 0.25);
    EXPECT_TRUE(waiter->rewound);
    EXPECT_FLOAT_EQ(value, 0.0f);
}

}  // namespace
}  // namespace torvane::platform::tween
