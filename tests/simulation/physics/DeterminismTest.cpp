/*
 * Runs two copies of the same scripted race side by side and demands the same bits in the cars'
 * states after each step. The second scene first gets extra work, a box created and destroyed and
 * its cars moved away and back, so that its internal history differs while the starting state does
 * not. The first difference stops the test and names the step.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "support/RaceScenario.h"

namespace torvane {
namespace {

// Compares bytes, not values: 0.0 and -0.0 count as different, and a NaN matches one with the same
// bits.
bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

::testing::AssertionResult SameState(const RigidBody& a, const RigidBody& b) {
    const Vector3 pairs[][2] = {{a.position, b.position},
                                {a.velocity, b.velocity},
                                {a.linearAcceleration, b.linearAcceleration},
                                {a.eulerAngles, b.eulerAngles},
                                {a.angularVelocity, b.angularVelocity},
                                {a.angularAcceleration, b.angularAcceleration}};
    for (const auto& pair : pairs) {
        if (!SameBits(pair[0], pair[1])) {
            return ::testing::AssertionFailure() << pair[0].ToString() << " vs " << pair[1].ToString();
        }
    }
    if (std::memcmp(&a.forwardSpeed, &b.forwardSpeed, sizeof(float)) != 0) {
        return ::testing::AssertionFailure() << "forward speed";
    }
    return ::testing::AssertionSuccess();
}

TEST(Determinism, TheSameInputsFromTheSameStateGiveBitIdenticalStates) {
    testing::RaceScenario first;
    testing::RaceScenario second;
    // A different history of the second scene's query tree must not change any answer.
    auto& probe = second.rig.scene.CreateBox(Vector3::Zero(), {50, 50, 50});
    probe.SetDynamic(true);
    for (auto& car : second.rig.cars) {
        car->Body().SetGroundPosition({500, 0, 500});
        // Brings the scene body back from the rigid body state, so both races start from the same
        // poses.
        car->Body().SyncToRigidBody(car->Rb());
    }
    second.rig.scene.Destroy(probe);

    for (int step = 0; step < 1500; ++step) {
        first.Step(step);
        second.Step(step);
        for (int i = 0; i < testing::RaceScenario::Cars; ++i) {
            ASSERT_TRUE(SameState(first.rig.cars[static_cast<size_t>(i)]->Rb(), second.rig.cars[static_cast<size_t>(i)]->Rb()))
                << "car " << i << ", step " << step;
        }
        ASSERT_EQ(first.slipstream, second.slipstream) << "step " << step;
    }
}

}  // namespace
}  // namespace torvane
