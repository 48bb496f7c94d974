#include "platform/engine/physics/Narrowphase.h"

#include <gtest/gtest.h>

#include <LinearMath/btQuaternion.h>

#include <random>

namespace torvane::platform::engine::narrowphase {
namespace {

// The plain separating-axis test on all fifteen axes, normalised and skipped as the scene's
// own test does them: the answer the quick verdicts must never change.
bool OverlapOnEveryAxis(const OrientedBox& a, const OrientedBox& b) {
    const auto separates = [&](const btVector3& candidate) {
        const btScalar length2 = candidate.length2();
        if (length2 < btScalar(1e-12)) return false;
        const btVector3 axis = candidate / btSqrt(length2);
        btScalar minA, maxA, minB, maxB;
        a.Project(axis, minA, maxA);
        b.Project(axis, minB, maxB);
        return maxA < minB || maxB < minA;
    };
    for (const btVector3& axis : a.axis) {
        if (separates(axis)) return false;
    }
    for (const btVector3& axis : b.axis) {
        if (separates(axis)) return false;
    }
    for (const btVector3& u : a.axis) {
        for (const btVector3& w : b.axis) {
            if (separates(u.cross(w))) return false;
        }
    }
    return true;
}

struct BoxPairCase {
    const char* name;
    btVector3 base;       // where the pairs are placed: rounding grows with the distance from 0
    btVector3 queryHalf;  // the first box
    btVector3 otherHalf;  // the second box
    btScalar tilt;        // largest pitch and roll, radians; the yaw is free
};

// Pairs drawn at random and pairs moved to within a hair of touching, in every direction,
// give the same answer as the full test, bit for bit.
TEST(NarrowphaseTest, BoxOverlapMatchesTheFullSeparatingAxisTest) {
    const BoxPairCase cases[] = {
        {"bot avoidance box and a car, far from the origin", {812.0f, 35.0f, -640.0f}, {10.0f, 2.0f, 7.5f}, {1.0f, 0.6f, 2.2f}, 0.15f},
        {"two cars near the origin", {3.0f, 0.5f, -2.0f}, {1.0f, 0.6f, 2.2f}, {1.0f, 0.6f, 2.2f}, 0.3f},
        {"a thin slab and a cube turned anyhow", {-150.0f, 4.0f, 220.0f}, {6.0f, 0.05f, 6.0f}, {0.5f, 0.5f, 0.5f}, 3.2f},
        {"two equal boxes lying level, so axes are parallel", {400.0f, 0.0f, 400.0f}, {2.0f, 1.0f, 3.0f}, {2.0f, 1.0f, 3.0f}, 0.0f},
    };
    std::mt19937 random(38);
    std::uniform_real_distribution<btScalar> unit(-1.0f, 1.0f);
    for (const BoxPairCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto turn = [&] { return btQuaternion(unit(random) * SIMD_PI, unit(random) * c.tilt, unit(random) * c.tilt); };
        const btScalar reach = c.queryHalf.length() + c.otherHalf.length();
        int mismatches = 0;
        int overlapping = 0;
        constexpr int Pairs = 4000;
        for (int i = 0; i < Pairs; ++i) {
            const OrientedBox a = OrientedBox::From(c.base, turn(), c.queryHalf);
            const btVector3 direction = btVector3(unit(random), unit(random), unit(random)).normalized();
            btScalar distance = (unit(random) + 1.0f) * reach;
            if (i % 2 == 1) {
                // Bisect to the touching distance along the direction, then stop a few
                // rounding steps either side of it.
                const btQuaternion rotation = turn();
                btScalar inside = 0.0f;
                btScalar outside = reach * 1.01f;
                for (int step = 0; step < 40; ++step) {
                    const btScalar middle = (inside + outside) * 0.5f;
                    const OrientedBox probe = OrientedBox::From(c.base + direction * middle, rotation, c.otherHalf);
                    (OverlapOnEveryAxis(a, probe) ? inside : outside) = middle;
                }
                distance = inside + (unit(random) * 4.0f) * (outside - inside + 1e-6f);
                const OrientedBox b = OrientedBox::From(c.base + direction * distance, rotation, c.otherHalf);
                const bool expected = OverlapOnEveryAxis(a, b);
                overlapping += expected ? 1 : 0;
                mismatches += Overlap(a, b) != expected ? 1 : 0;
                continue;
            }
            const OrientedBox b = OrientedBox::From(c.base + direction * distance, turn(), c.otherHalf);
            const bool expected = OverlapOnEveryAxis(a, b);
            overlapping += expected ? 1 : 0;
            mismatches += Overlap(a, b) != expected ? 1 : 0;
        }
        EXPECT_EQ(mismatches, 0);
        // Both answers are well represented, so both quick verdicts and the full test ran.
        EXPECT_GT(overlapping, Pairs / 5);
        EXPECT_LT(overlapping, Pairs * 4 / 5);
    }
}

}  // namespace
}  // namespace torvane::platform::engine::narrowphase
