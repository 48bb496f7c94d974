/*
 * Checks how local poses combine through parents into world poses, and how world values set on a
 * child are turned back into local ones. The tests build small hierarchies from poses given in
 * parent space, then move, turn or reparent a transform and read both spaces. Comparisons allow a
 * small tolerance because rotations leave rounding errors.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"
#include "support/MathPrinters.h"

namespace torvane::platform::engine {
namespace {

class TransformTest : public torvane::testing::FreshWorld {
protected:
    // Attaches to the parent before setting the pose, so the values given are relative to that
    // parent. Without a parent they are world values as well.
    static Transform* Make(const char* name, Vector3 position, Vector3 euler, Vector3 scale, Transform* parent = nullptr) {
        Transform* transform = Entity::Create(name)->transform();
        if (parent) {
            transform->SetParent(parent, false);
        }
        transform->SetLocalPosition(position);
        transform->SetLocalEulerAngles(euler);
        transform->SetLocalScale(scale);
        return transform;
    }
};

// Compares each axis as a plain number. Angles aren't wrapped, so 359.9999 and 0 would count as
// far apart, and expected angles must be written in the form the transform returns.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// One parent pose with a point in the parent's space and the same point in world space.
struct PoseCase {
    const char* name;
    Vector3 parentPosition, parentEuler, parentScale;
    Vector3 childLocal;
    Vector3 childWorld;
};

TEST_F(TransformTest, WorldPositionsComeThroughTheParents) {
    // Scale comes first, then rotation, then translation. In the last case (0, 1, 1) is scaled to
    // (0, 2, 2), the turn about y carries +z onto +x and gives (2, 2, 0), and adding (10, 0, 0)
    // gives (12, 2, 0).
    const PoseCase cases[] = {
        {"translated", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 2, 3}},
        {"turned 90 about y", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
        {"turned 90 about x", {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, -1, 0}},
        {"turned 90 about z", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        {"scaled", {0, 0, 0}, {0, 0, 0}, {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
        {"all three", {10, 0, 0}, {0, 90, 0}, {2, 2, 2}, {0, 1, 1}, {12, 2, 0}},
    };
    for (const auto& test : cases) {
        // Each case starts in an empty world; the transforms of the previous case must not be used
        // after this.
        World::Reset();
        Transform* parent = Make("Parent", test.parentPosition, test.parentEuler, test.parentScale);
        Transform* child = Make("Child", test.childLocal, {0, 0, 0}, {1, 1, 1}, parent);
        SCOPED_TRACE(test.name);
        ExpectNear(child->position(), test.childWorld);
        ExpectNear(parent->TransformPoint(test.childLocal), test.childWorld);
        // The way back divides by the parent's scale, so the table holds no zero scales.
        ExpectNear(parent->InverseTransformPoint(test.childWorld), test.childLocal);
        ExpectNear(child->localToWorldMatrix().MultiplyPoint3x4(Vector3::Zero()), test.childWorld);

        // Setting a world position must rewrite the local one. Sending the new local position
        // through the parent again has to end at the same world point.
        child->SetPosition(test.childWorld + Vector3(0, 5, 0));
        ExpectNear(child->position(), test.childWorld + Vector3(0, 5, 0));
        ExpectNear(parent->TransformPoint(child->localPosition()), child->position());
    }
}

TEST_F(TransformTest, AChildPlacedInTheWorldFollowsEveryNewPoseOfItsRoot) {
    Transform* root = Make("Root", {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    Transform* child = Make("Child", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, root);
    // The second pose changes only the rotation and the third only the scale, so a change in
    // either one that fails to reach the child shows up by itself.
    const struct {
        Vector3 position, euler, scale;
    } poses[] = {
        {{1, 2, 3}, {0, 0, 0}, {1, 1, 1}},
        {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
        {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}},
        {{-4, 0, 7}, {30, 10, 0}, {2, 2, 2}},
    };
    for (const auto& pose : poses) {
        root->SetLocalPosition(pose.position);
        root->SetLocalEulerAngles(pose.euler);
        root->SetLocalScale(pose.scale);
        // The root has moved since the child was last placed, so the local position has to be
        // worked out from the root's new pose. A matrix left over from the previous round would
        // put the child somewhere else.
        child->SetPosition({5, 6, 7});
        ExpectNear(child->position(), {5, 6, 7});
    }
}

TEST_F(TransformTest, RotationsComposeAndReadBackInDegreesFrom0To360) {
    Transform* parent = Make("Parent", {0, 0, 0}, {0, 90, 0}, {1, 1, 1});
    Transform* child = Make("Child", {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, parent);
    // Both turns are about y, so they simply add up: 90 + 45 = 135.
    ExpectNear(child->eulerAngles(), {0, 135, 0});
    ExpectNear(child->forward(), Vector3(std::sin(135 * MathHelpers::Deg2Rad), 0, std::cos(135 * MathHelpers::Deg2Rad)));

    // Angles read back wrapped: -10 as 350 and 370 as 10. The local y angle is 10 - 90 = -80,
    // which reads as 280.
    child->SetEulerAngles({-10, 370, 0});
    ExpectNear(child->eulerAngles(), {350, 10, 0}, 1e-3f);
    ExpectNear(child->localEulerAngles(), {350, 280, 0}, 1e-3f);

    // A turn of 90 degrees about y carries +x onto -z and leaves the y axis alone.
    ExpectNear(parent->right(), {0, 0, -1});
    ExpectNear(parent->up(), {0, 1, 0});
    ExpectNear(parent->TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalPose) {
    Transform* parent = Make("Parent", {5, 0, 0}, {0, 90, 0}, {2, 2, 2});
    Transform* kept = Make("Kept", {1, 2, 3}, {0, 30, 0}, {1, 1, 1});
    Transform* local = Make("Local", {1, 2, 3}, {0, 30, 0}, {1, 1, 1});

    // Keeping the world pose means that the local one is recomputed: under a parent scaled by 2, a
    // world scale of 1 needs a local scale of 0.5.
    kept->SetParent(parent, true);
    ExpectNear(kept->position(), {1, 2, 3});
    ExpectNear(kept->eulerAngles(), {0, 30, 0}, 1e-3f);
    ExpectNear(kept->lossyScale(), {1, 1, 1});

    // Here the local values stay and the world pose changes. (1, 2, 3) is scaled to (2, 4, 6),
    // turned to (6, 4, -2) and moved to (11, 4, -2), while the y angle becomes 30 + 90 = 120.
    local->SetParent(parent, false);
    ExpectNear(local->localPosition(), {1, 2, 3});
    ExpectNear(local->position(), parent->TransformPoint({1, 2, 3}));
    ExpectNear(local->eulerAngles(), {0, 120, 0}, 1e-3f);

    // Without a second argument the world pose is kept, so the local scale returns to 1 once the
    // parent's scale no longer applies.
    kept->SetParent(nullptr);
    ExpectNear(kept->position(), {1, 2, 3});
    ExpectNear(kept->localScale(), {1, 1, 1});
    EXPECT_EQ(kept->entity()->scene(), parent->entity()->scene());
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
    Transform* eye = Make("Eye", {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    Transform* target = Make("Target", {10, 0, 10}, {0, 0, 0}, {1, 1, 1});
    eye->LookAt(*target);
    ExpectNear(eye->forward(), Vector3(1, 0, 1).Normalized());
    ExpectNear(eye->up(), {0, 1, 0});

    Vector3 before = eye->eulerAngles();
    // Looking at its own position gives no direction to turn to, so the rotation must stay as it
    // was.
    eye->LookAt(eye->position());
    ExpectNear(eye->eulerAngles(), before);
}

TEST_F(TransformTest, RefusesAParentInsideItsOwnSubtree) {
    Transform* root = Make("Root", {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    Transform* child = Make("Child", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, root);
    Transform* grandchild = Make("Grandchild", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, child);
    torvane::testing::LogCapture log;
    // Accepting this would close a loop from root through grandchild and child back to root, and a
    // walk up the parents would never end. The call is refused with a log message and the
    // hierarchy stays as it was.
    root->SetParent(grandchild);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_TRUE(log.Contains("Cannot make 'Root' a child of 'Grandchild'"));
    // The path starts below the transform that is searched, so it doesn't include the root's own
    // name.
    EXPECT_EQ(root->Find("Child/Grandchild"), grandchild);
    EXPECT_EQ(grandchild->root(), root);
    EXPECT_TRUE(grandchild->IsChildOf(root));
    EXPECT_FALSE(root->IsChildOf(child));
}

}  // namespace
}  // namespace torvane::platform::engine
