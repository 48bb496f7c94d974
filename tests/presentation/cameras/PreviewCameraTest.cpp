/*
 * Checks camera moves between key frames on two levels. PreviewCameraTest steps a single
 * PreviewCamera by hand, so that progress and the finish callback can be counted step by step.
 * PreviewSequenceTest goes through the switcher, which plays the key frames in pairs and keeps the
 * gameplay camera disabled meanwhile. A frame lasts 0.02 s, so a move of 0.08 s advances by a
 * quarter per frame and arrives on the fourth.
 */
#include "presentation/cameras/PreviewCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "presentation/cameras/CameraTestRig.h"

namespace torvane {
namespace {

using testing::CameraTest;
using Type = GameplayCameraType;

// Key frames differ only in x and field of view, so the x of the camera alone tells how far a move
// has come.
CameraKeyFrame At(float x, float fov = 60.0f) { return {{x, 0.0f, 0.0f}, Quaternion::Identity(), fov}; }

class PreviewCameraTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        camera = platform::engine::Entity::Create("Camera");
        lens = camera->AddComponent<CameraLens>();
        preview = std::make_unique<PreviewCamera>(*camera->transform(), lens);
    }

    // Steps the preview camera once per frame at 50 frames per second.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            // Step takes no time of its own, so the frame has to run first to set the time it
            // works with.
            platform::engine::MainLoop::RunFrame(0.02);
            preview->Step();
        }
    }

    platform::engine::Entity* camera = nullptr;
    CameraLens* lens = nullptr;
    std::unique_ptr<PreviewCamera> preview;
    int finished = 0;
};

TEST_F(PreviewCameraTest, ATwentySecondMoveArrivesOnceAfterAThousandSteps) {
    preview->StartPreview(At(0.0f, 70.0f), At(100.0f, 70.0f), 20.0f, [this] { ++finished; });
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 0.0f) << "nothing moves before the first step";
    Steps(1);
    EXPECT_NEAR(camera->transform()->position().x, 0.1f, 1e-4f) << "the first step shows 0.02 / 20 of the way";
    // Adding 0.02 a thousand times in floating point need not hit 20 exactly. The test therefore
    // looks on both sides: not finished after 991 steps, finished once after 1011.
    Steps(990);
    EXPECT_EQ(finished, 0);
    Steps(20);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 100.0f) << "the last step lands on the end exactly";
}

TEST_F(PreviewCameraTest, AFactorLandingOnOneCompletesOnThatStep) {
    preview->StartPreview(At(0.0f), At(1.0f), 0.08f, [this] { ++finished; });
    Steps(3);
    EXPECT_EQ(finished, 0);
    // The fourth step brings the factor to 4 x 0.02 / 0.08 = 1, and reaching 1 already counts as
    // arriving. The five steps after it must not call the callback again.
    Steps(1);
    EXPECT_EQ(finished, 1);
    Steps(5);
    EXPECT_EQ(finished, 1);
}

TEST_F(PreviewCameraTest, ZoomsWithoutMovingAndStopsWhereItIs) {
    preview->StartPreview(At(5.0f, 60.0f), At(5.0f, 80.0f), 1.1f, [this] { ++finished; });
    Steps(28);  // 0.56 s
    EXPECT_NEAR(lens->fieldOfView(), 60.0f + 20.0f * 0.56f / 1.1f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->transform()->position().x, 5.0f);
    const float fov = lens->fieldOfView();
    preview->StopPreview();
    // These 50 steps are 1 s, more than the 0.54 s that were left, so a move still running would
    // have reached 80 and called the callback.
    Steps(50);
    EXPECT_FLOAT_EQ(lens->fieldOfView(), fov);
    EXPECT_EQ(finished, 0);
}

TEST_F(PreviewCameraTest, AMoveWithoutDurationArrivesOnTheNextStep) {
    // None of these gives a usable factor: 0 divides by zero, a negative duration runs backwards,
    // and an infinite one would stay at 0 for good. All three are treated as arriving at once.
    for (float duration : {0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(duration);
        // The counter belongs to the fixture and would otherwise carry the previous round's call
        // over.
        finished = 0;
        preview->StartPreview(At(0.0f), At(3.0f), duration, [this] { ++finished; });
        Steps(1);
        EXPECT_EQ(finished, 1);
        EXPECT_FLOAT_EQ(camera->transform()->position().x, 3.0f);
    }
}

// Key frame i stands at x = 10 i; each pair takes 4 frames.
class PreviewSequenceTest : public CameraTest {
protected:
    void Play(int frames, bool loop) {
        std::vector<CameraKeyFrame> keyframes;
        for (int i = 0; i < frames; ++i) keyframes.push_back(At(10.0f * static_cast<float>(i)));
        // The camera is chosen first because the sequence moves the active one and X reads this
        // one; choosing it afterwards would end the sequence.
        Rig().SetActiveCamera(Type::BehindLow);
        Rig().StartPreviewSequence(keyframes, 0.08f, loop);
    }
    float X() { return CameraOf(Type::BehindLow).position().x; }
};

TEST_F(PreviewSequenceTest, PlaysThePairsInTurnAndLoops) {
    Play(4, true);
    EXPECT_FALSE(Rig().GetActiveCamera()->enabled()) << "the gameplay camera stops following";
    // Key frames 0 and 1 form the first pair, 2 and 3 the second. The way from 10 to 20 is never
    // travelled: after 10 comes 22.5, the first quarter of the second pair. After 30 the loop
    // starts again at 2.5.
    const float expected[] = {2.5f, 5.0f, 7.5f, 10.0f, 22.5f, 25.0f, 27.5f, 30.0f, 2.5f, 5.0f, 7.5f, 10.0f, 22.5f};
    for (float x : expected) {
        Frames(1);
        EXPECT_NEAR(X(), x, 1e-4f);
    }
    EXPECT_FALSE(Rig().GetActiveCamera()->enabled());
    Rig().StopPreviewSequence();
    EXPECT_TRUE(Rig().GetActiveCamera()->enabled());
}

TEST_F(PreviewSequenceTest, AOneShotGivesTheCarBackAndNeverShowsAnOddLastFrame) {
    for (int count : {4, 5}) {
        SCOPED_TRACE(count);
        Play(count, false);
        float furthest = 0.0f;
        // Eight frames are two pairs of four. With five key frames the last, at x = 40, has no
        // partner, so both counts must give the same result.
        for (int i = 0; i < 8; ++i) {
            Frames(1);
            furthest = std::max(furthest, X());
        }
        // The last pose gives way to the chase camera within the frame it is reached.
        EXPECT_NEAR(furthest, 27.5f, 1e-4f);
        EXPECT_TRUE(Rig().GetActiveCamera()->enabled());
        EXPECT_NEAR(X(), 0.0f, 1e-3f) << "the chase camera is back behind the car";
    }
}

TEST_F(PreviewSequenceTest, SwitchingCamerasAbandonsTheSequence) {
    Play(4, true);
    Frames(2);
    Rig().SetActiveCamera(Type::BehindHigh);
    EXPECT_TRUE(Rig().GetActiveCamera()->enabled());
    // Longer than the rest of the sequence's first round, so a sequence still at work would have
    // pulled the new camera away from x = 0.
    Frames(20);
    EXPECT_NEAR(CameraOf(Type::BehindHigh).position().x, 0.0f, 1e-3f);
    EXPECT_FALSE(Rig().PreviewRunning());
}

TEST_F(PreviewSequenceTest, ASequenceBeforeAnyCameraChoiceMovesTheTopDownCamera) {
    Rig().StartPreviewSequence({At(0.0f), At(10.0f)}, 0.08f, false);
    // Two of four frames give half the way, x = 5, on the camera whose type is active from the
    // start.
    Frames(2);
    EXPECT_NEAR(CameraOf(Type::Fixed).position().x, 5.0f, 1e-4f);
}

TEST_F(PreviewSequenceTest, TooFewKeyFramesLeaveTheRaceCameraFollowing) {
    Rig().SetActiveCamera(Type::BehindLow);
    // One key frame makes no pair, so nothing starts even with looping asked for, and the gameplay
    // camera must not be switched off for it.
    Rig().StartPreviewSequence({At(1.0f)}, 1.0f, true);
    EXPECT_TRUE(Rig().GetActiveCamera()->enabled());
    Frames(3);
    EXPECT_NEAR(X(), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace torvane
