/*
 * Checks rotations mainly by what they do to vectors or by the angle between two of them, because
 * one rotation has two quaternions and can have several sets of Euler angles. Hand-worked axis
 * turns fix the direction and order of rotation first. Sweeps over many angles and the special
 * cases, such as looking straight up or turning to the opposite direction, then rely on those
 * conventions.
 */
#include <gtest/gtest.h>

#include "platform/engine/math/Quaternion.h"
#include "support/MathPrinters.h"

namespace torvane::platform::engine {
namespace {

// Compares by angle in degrees, not by component, since q and -q are the same rotation and either
// may come out of a product or a blend.
void ExpectSameRotation(Quaternion actual, Quaternion expected) {
    EXPECT_LT(Quaternion::Angle(actual, expected), 0.01f) << "actual " << actual.ToString() << " expected " << expected.ToString();
}

// Takes its own tolerance because angles read back in degrees carry more rounding than the
// vectors' own equality allows.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Quaternion, TurningNinetyAboutUpMapsXyzToZyMinusX) {
    const Vector3 v(1, 2, 3);
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * v, Vector3(3, 2, -1));
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::Up()) * v, Vector3(3, 2, -1));
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
}

TEST(Quaternion, EulerTurnsAboutZThenXThenY) {
    // Each row tells the orders apart: another order sends the vector elsewhere.
    struct Case {
        Vector3 euler, vector, expected;
    };
    // First row: the Z turn takes right to up, then the X turn takes up to forward. With X first,
    // right would stay put and end as up.
    const Case cases[] = {
        {{90, 0, 90}, Vector3::Right(), Vector3::Forward()},
        {{90, 90, 0}, Vector3::Up(), Vector3::Right()},
        {{0, 90, 90}, Vector3::Forward(), Vector3::Right()},
        {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Quaternion::Euler(c.euler) * c.vector, c.expected) << c.euler.ToString();
    }
    const Vector3 e(20, -130, 75);
    // The rightmost factor acts first, so Z stands last in the product and Y first.
    ExpectSameRotation(Quaternion::Euler(e), Quaternion::AngleAxis(e.y, Vector3::Up()) * Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                                 Quaternion::AngleAxis(e.z, Vector3::Forward()));
}

TEST(Quaternion, EulerAnglesReadBackBetweenZeroAndThreeSixty) {
    struct Case {
        Vector3 euler, readBack;
    };
    // Negative angles come back with 360 added and 370 comes back as 10. The last row checks that
    // a tiny negative yaw reads just under 360 and does not collapse to 0.
    const Case cases[] = {
        {{-5, 0, 0}, {355, 0, 0}}, {{10, -30, 45}, {10, 330, 45}},   {{0, 370, 0}, {0, 10, 0}},  {{0, 0, -90}, {0, 0, 270}},
        {{0, 0, 0}, {0, 0, 0}},    {{30, 200, 100}, {30, 200, 100}}, {{-89, 0, 0}, {271, 0, 0}}, {{0, -0.0001f, 0}, {0, 359.9999f, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(Quaternion::Euler(c.euler).EulerAngles(), c.readBack, 0.01f);
    }
}

TEST(Quaternion, EulerAnglesRoundTripTheRotation) {
    // Pitch stays within 85 degrees either way, where the three angles can be recovered one by
    // one. Past 90 the same rotation has another, equally valid reading.
    for (float x = -85; x <= 85; x += 17) {
        for (float y = -350; y <= 350; y += 70) {
            for (float z = -350; z <= 350; z += 70) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.EulerAngles();
                for (int i = 0; i < 3; ++i) {
                    ASSERT_GE(e[i], 0.0f);
                    ASSERT_LT(e[i], 360.0f);
                }
                // DeltaAngle compares modulo a full turn: an x of -85 reads back as 275, which is
                // a difference of 0.
                EXPECT_NEAR(MathHelpers::DeltaAngle(e.x, x), 0, 0.01f) << x << " " << y << " " << z;
                EXPECT_NEAR(MathHelpers::DeltaAngle(e.y, y), 0, 0.01f) << x << " " << y << " " << z;
                EXPECT_NEAR(MathHelpers::DeltaAngle(e.z, z), 0, 0.01f) << x << " " << y << " " << z;
                ExpectSameRotation(Quaternion::Euler(e), q);
            }
        }
    }
}

// At a pitch of 90 or -90, yaw and roll turn about the same axis, so only their combination is
// defined. The angles may differ from those given, and only the resulting rotation is compared.
TEST(Quaternion, EulerAnglesStraightUpOrDownStillRoundTrip) {
    const Vector3 cases[] = {{90, 30, 0}, {-90, 45, 10}, {89.99f, 0, 20}, {270, 120, 0}};
    for (Vector3 euler : cases) {
        Quaternion q = Quaternion::Euler(euler);
        ExpectSameRotation(Quaternion::Euler(q.EulerAngles()), q);
    }
}

TEST(Quaternion, LookRotationTurnsForwardOntoTheDirection) {
    const Vector3 directions[] = {{0, 0, 1}, {1, 0, 0}, {-3, 1, -2}, {0, -1, 0.01f}, {0, 0, -5}};
    for (Vector3 d : directions) {
        Quaternion q = Quaternion::LookRotation(d);
        EXPECT_EQ(q * Vector3::Forward(), d.Normalized()) << d.ToString();
        // Up has to be square to the direction and must not point downwards, which rules out a
        // roll that the forward check alone would miss.
        EXPECT_NEAR(Vector3::Dot(q * Vector3::Up(), d), 0, 1e-5f) << d.ToString();
        EXPECT_GE((q * Vector3::Up()).y, 0.0f) << d.ToString();
    }
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity());
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0));
    // A zero direction gives no heading and yields the identity. Straight up is parallel to the
    // default up vector, so the roll is open there and only forward is checked.
    ExpectSameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Forward(), Vector3::Right()) * Vector3::Up(), Vector3::Right());
}

TEST(Quaternion, FromToRotationMapsOneDirectionOntoTheOther) {
    struct Case {
        Vector3 from, to;
    };
    // The second and third rows are opposite directions, whose cross product is zero. Any
    // perpendicular axis will do for the half turn, so only the mapped vector is checked.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 1}}, {{0, 2, 0}, {0, -3, 0}}, {{1, 0, 0}, {-1, 0, 0}}, {{1, 1, 0}, {1, 1, 0}}, {{1, 2, 3}, {-4, 0.5f, 2}}};
    for (const Case& c : cases) {
        EXPECT_EQ(Quaternion::FromToRotation(c.from, c.to) * c.from.Normalized(), c.to.Normalized())
            << c.from.ToString() << " -> " << c.to.ToString();
    }
}

TEST(Quaternion, SlerpBlendsTheShortWayAndClampsItsFactor) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), b);
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0));
    // The same rotation as b with every sign flipped, which makes its dot product with a negative.
    // A blend that did not take the short way would go through 270 degrees and give a yaw of -135
    // at the middle.
    const Quaternion negated(-b.x, -b.y, -b.z, -b.w);
    ExpectSameRotation(Quaternion::Slerp(a, negated, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Lerp(a, negated, 0.5f), Quaternion::Euler(0, 45, 0));
    // The dot product with itself is the squared length. Blending the components alone would leave
    // about 0.88 here, so Lerp has to normalise.
    EXPECT_NEAR(Quaternion::Dot(Quaternion::Lerp(a, b, 0.3f), Quaternion::Lerp(a, b, 0.3f)), 1, 1e-6f);
}

TEST(Quaternion, RotateTowardsStepsAtMostTheGivenAngle) {
    const Quaternion from = Quaternion::Identity();
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 30)), 30, 0.01f);
    // A step of 200 is more than the 90 degrees left, so it stops at the target.
    ExpectSameRotation(Quaternion::RotateTowards(from, to, 200), to);
}

TEST(Quaternion, InverseUndoesAndAngleAxisRoundTrips) {
    const Quaternion q = Quaternion::Euler(30, 60, -20);
    ExpectSameRotation(Quaternion::Inverse(q) * q, Quaternion::Identity());
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3), 1e-5f);

    float degrees = 0;
    Vector3 axis;
    Quaternion::AngleAxis(75, Vector3(0, 3, 4)).ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 75, 1e-3f);
    EXPECT_EQ(axis, Vector3(0, 0.6f, 0.8f));
    // The identity has no axis of its own; both outputs are still overwritten, with 0 and right.
    Quaternion::Identity().ToAngleAxis(degrees, axis);
    EXPECT_EQ(degrees, 0);
    EXPECT_EQ(axis, Vector3::Right());

    // The half angles are 5 and 175 degrees, whose dot product is negative. The sign has to be
    // dropped to get 20 and not 340.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20, 0.01f);
}

TEST(Quaternion, ProductAppliesTheRightOperandFirst) {
    const Quaternion yaw = Quaternion::Euler(0, 90, 0);
    const Quaternion pitch = Quaternion::Euler(90, 0, 0);
    EXPECT_EQ((yaw * pitch) * Vector3::Up(), yaw * (pitch * Vector3::Up()));
    // Pitch takes up to forward, then yaw takes forward to right. In the other order yaw would
    // leave up alone and the result would be forward.
    EXPECT_EQ((yaw * pitch) * Vector3::Up(), Vector3::Right());
}

}  // namespace
}  // namespace torvane::platform::engine
