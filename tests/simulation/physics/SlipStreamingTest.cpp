/*
 * Exercises the trail a fast car leaves: a pool of blocks laid at intervals, aged by each update
 * and looked up by cars behind. UpdateSlipstreaming takes the time step, position, right-hand
 * direction and speed; GetClosestBlock then picks a block for a position, and GetFactor turns its
 * remaining life into a strength. A lookup that finds nothing returns a block whose Lifetime is 0,
 * and the tests rely on that as the sign of no match. EmptyIndexes holds the free entries, so its
 * size falls by one for each live block.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "simulation/physics/SlipStreaming.h"
#include "support/CarRig.h"

namespace torvane {
namespace {

constexpr float MinWidth = 1.0f;
// Serves twice: the width a block grows toward and the greatest distance behind it, in metres, at
// which it still works.
constexpr float MaxWidth = 8.0f;
constexpr float LifeTime = 1.0f;
constexpr float MinSpeed = 10.0f;

SlipStreaming Trail(bool enabled = true, float lifeTime = LifeTime) {
    return SlipStreaming(enabled, MinWidth, MaxWidth, lifeTime, MinSpeed);
}

// One block at the origin, left by a car driving along +Z.
SlipStreaming TrailWithOneBlock() {
    SlipStreaming trail = Trail();
    // 0.2 s is past the 0.1 s interval and the speed is above the minimum, so a single update lays
    // the block.
    trail.UpdateSlipstreaming(0.2f, Vector3::Zero(), Vector3::Right(), MinSpeed + 1.0f);
    return trail;
}

TEST(SlipStreaming, PoolHoldsOneEntryPerTenthOfASecondOfLifePlusOneAndHandsOutTheLastFirst) {
    // 2 s of life at ten blocks a second, plus one, makes 21 entries; the first block goes into
    // the last, index 20.
    SlipStreaming trail = Trail(true, 2.0f);
    EXPECT_EQ(trail.SlipStreamingBlocks.size(), 21u);
    trail.UpdateSlipstreaming(0.2f, {1, 2, 3}, Vector3::Right(), MinSpeed + 1.0f);
    EXPECT_EQ(trail.SlipStreamingBlocks[20].Position, Vector3(1, 2, 3));
    EXPECT_EQ(trail.SlipStreamingBlocks[20].Lifetime, 2.0f);
}

TEST(SlipStreaming, LaysABlockOnlyAboveTheMinimumSpeedAndAtOnceAfterBeingSlow) {
    SlipStreaming trail = Trail();
    // The wait runs on while the car is slow: 0.4 s pass here without a block, so the first faster
    // step lays one at once.
    for (int i = 0; i < 20; ++i) trail.UpdateSlipstreaming(0.02f, Vector3::Zero(), Vector3::Right(), MinSpeed);
    EXPECT_EQ(trail.EmptyIndexes.size(), trail.SlipStreamingBlocks.size()) << "exactly the minimum lays nothing";
    trail.UpdateSlipstreaming(0.02f, Vector3::Zero(), Vector3::Right(), MinSpeed + 0.1f);
    EXPECT_EQ(trail.EmptyIndexes.size(), trail.SlipStreamingBlocks.size() - 1);
    for (int i = 0; i < 5; ++i) trail.UpdateSlipstreaming(0.02f, Vector3::Zero(), Vector3::Right(), MinSpeed + 0.1f);
    EXPECT_EQ(trail.EmptyIndexes.size(), trail.SlipStreamingBlocks.size() - 1) << "not again within 0.1 s";
}

TEST(SlipStreaming, ABlockWhoseLifeEndsExactlyIsFreedAndNeverReturned) {
    SlipStreaming trail = Trail(true, 0.5f);
    // A block is not aged in the update that lays it. The next two take 0.25 s each from 0.5, and
    // those values are exact in binary, so the life ends at exactly 0.
    trail.UpdateSlipstreaming(0.25f, Vector3::Zero(), Vector3::Right(), MinSpeed + 1.0f);
    trail.UpdateSlipstreaming(0.25f, Vector3::Zero(), Vector3::Right(), 0.0f);
    EXPECT_GT(trail.GetFactor(trail.GetClosestBlock({0, 0, -1})), 0.0f);
    trail.UpdateSlipstreaming(0.25f, Vector3::Zero(), Vector3::Right(), 0.0f);
    EXPECT_EQ(trail.GetClosestBlock({0, 0, -1}).Lifetime, 0.0f);
    EXPECT_EQ(trail.EmptyIndexes.size(), trail.SlipStreamingBlocks.size());
}

TEST(SlipStreaming, ACarBehindABlockQualifiesWithinItsWidthAndNotBesideOrAhead) {
    const SlipStreaming trail = TrailWithOneBlock();  // new: width 1 m
    struct Case {
        Vector3 position;
        bool qualifies;
    };
    const Case cases[] = {
        {{0, 0, -7.9f}, true},    // straight behind: any width, within MaxWidth metres
        {{0, 0, -8.1f}, false},   // too far
        {{0.3f, 0, -3}, true},    // 3 m behind, 0.3 m aside: 0.9 <= 1
        {{0.34f, 0, -3}, false},  // 3 x 0.34 > 1
        {{2, 0, 0}, false},       // beside
        {{0, 0, 1}, false},       // ahead
    };
    for (const Case& c : cases) {
        const SlipStreamingBlock block = trail.GetClosestBlock(c.position);
        EXPECT_EQ(block.Lifetime > 0.0f, c.qualifies) << c.position.ToString();
    }
    EXPECT_EQ(trail.GetFactor(trail.GetClosestBlock({0, 0, -3})), 1.0f) << "a new block gives the full factor";
}

TEST(SlipStreaming, AMovingCarsTrailServesItsLiveBlocksAndNotTheEndedOnes) {
    // A car at 50 m/s along +Z lays a block every 0.12 s step; each lives 1 s.
    SlipStreaming trail = Trail();
    for (int step = 0; step < 20; ++step) {
        // Each step moves the car 6 m. A block laid n steps ago is 0.12 x n s old, so the one from
        // 8 steps back (0.96 s) lives at z = 66 and the one at z = 60 has ended.
        trail.UpdateSlipstreaming(0.12f, {0, 0, 6.0f * static_cast<float>(step)}, Vector3::Right(), 50.0f);
    }
    // The newest block lies at z = 114 and the oldest live one at z = 66.
    const struct {
        Vector3 position;
        bool qualifies;
    } cases[] = {
        {{0, 0, 110}, true},   // behind the newest block
        {{0, 0, 62}, true},    // behind the oldest live one
        {{0, 0, 10}, false},   // behind blocks that have ended
        {{0, 0, 200}, false},  // ahead of the trail
    };
    for (const auto& c : cases) EXPECT_EQ(trail.GetClosestBlock(c.position).Lifetime > 0.0f, c.qualifies) << c.position.ToString();
}

TEST(SlipStreaming, TheWidthGrowsWithTheAgeInSecondsAndTheFactorFallsWithIt) {
    SlipStreaming trail(true, 1.5f, 8.0f, 2.0f, MinSpeed);
    trail.UpdateSlipstreaming(0.2f, Vector3::Zero(), Vector3::Right(), MinSpeed + 1.0f);
    // 3 m behind a block 1.5 m wide: the distance (3.04 m) times the sideways offset must stay within 1.5.
    EXPECT_NE(trail.GetClosestBlock({0.49f, 0, -3}).Lifetime, 0.0f);
    EXPECT_EQ(trail.GetClosestBlock({0.51f, 0, -3}).Lifetime, 0.0f);
    for (int i = 0; i < 5; ++i) trail.UpdateSlipstreaming(0.2f, {100, 0, 0}, Vector3::Right(), 0.0f);
    const SlipStreamingBlock block = trail.GetClosestBlock({0, 0, -1});
    // Growth follows seconds, not the share of life used: after 1 s of 2 the width is already 1.5
    // + 6.5 = 8, while the factor has fallen to half.
    EXPECT_NEAR(trail.GetBlockWidth(block), 1.5f + 1.0f * (8.0f - 1.5f), 1e-5f) << "one second old";
    EXPECT_NEAR(trail.GetFactor(block), 0.5f, 1e-5f);
}

TEST(SlipStreaming, DisabledMakesNoBlocksAndGivesNoFactor) {
    SlipStreaming trail = Trail(false);
    trail.UpdateSlipstreaming(0.2f, Vector3::Zero(), Vector3::Right(), 100.0f);
    EXPECT_EQ(trail.EmptyIndexes.size(), trail.SlipStreamingBlocks.size());
    SlipStreamingBlock block;
    block.Lifetime = LifeTime;
    EXPECT_EQ(trail.GetFactor(block), 0.0f);
    EXPECT_EQ(trail.GetBlockWidth(block), 0.0f);
}

TEST(SlipStreaming, AFullPoolRefusesTheBlockWithTheLoggedError) {
    std::vector<std::string> lines;
    auto previous = platform::engine::Debug::SetSink([&](platform::engine::LogType, std::string_view text) { lines.emplace_back(text); });
    SlipStreaming trail = Trail();
    trail.EmptyIndexes.clear();  // every entry taken
    trail.UpdateSlipstreaming(0.2f, Vector3::Zero(), Vector3::Right(), 50.0f);
    platform::engine::Debug::SetSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Error adding slip stream block. StackEmpty"), std::string::npos);
}

TEST(SlipStreaming, ALifeTimeThatIsNoValidConfigurationStillMakesAUsableTrail) {
    for (float lifeTime : {-1.0f, std::nanf("")}) {
        SlipStreaming trail = Trail(true, lifeTime);
        // Such a life time gives the smallest pool, one entry, and a block that has no life to
        // offer in a lookup.
        EXPECT_EQ(trail.SlipStreamingBlocks.size(), 1u);
        trail.UpdateSlipstreaming(0.2f, Vector3::Zero(), Vector3::Right(), 50.0f);
        EXPECT_EQ(trail.GetClosestBlock({0, 0, -1}).Lifetime, 0.0f);
    }
}

TEST(SlipStreaming, ACarFollowingInTheTrailGetsTheFactorAndOneBesideItNone) {
    testing::CarRig rig;
    rig.AddGround();
    CarPhysics& leader = rig.AddCar({0, testing::CarRig::RideHeight, 10});
    CarPhysics& follower = rig.AddCar({0, testing::CarRig::RideHeight, 4});
    CarPhysics& beside = rig.AddCar({4, testing::CarRig::RideHeight, 4});
    SlipStreaming trail = Trail();
    UserInput drive;
    drive.Thrust = 1.0f;
    for (auto& car : rig.cars) car->Rb().velocity = {0, 0, 30};
    float followerFactor = 0.0f;
    float besideFactor = 0.0f;
    for (int i = 0; i < 100; ++i) {
        rig.StepAll(drive);
        const Vector3 v = leader.Rb().velocity;
        const Vector3 unit = v.Normalized();
        // Turns the unit velocity a quarter turn about y into the right-hand direction: (0, 0, 1)
        // becomes (1, 0, 0).
        trail.UpdateSlipstreaming(testing::CarRig::DeltaTime, leader.Rb().position, {unit.z, unit.y, -unit.x}, v.Magnitude());
        followerFactor = trail.GetFactor(trail.GetClosestBlock(follower.Rb().position));
        besideFactor = trail.GetFactor(trail.GetClosestBlock(beside.Rb().position));
        // At 4 m aside, distance times offset is at least about 16, above the greatest width of 8.
        ASSERT_EQ(besideFactor, 0.0f) << "step " << i;
    }
    // A 6 m gap at 30 m/s is 0.2 s, so a block ahead of the follower has about 0.8 of its 1 s
    // left.
    EXPECT_GT(followerFactor, 0.5f);
    EXPECT_LE(followerFactor, 1.0f);
}

}  // namespace
}  // namespace torvane
