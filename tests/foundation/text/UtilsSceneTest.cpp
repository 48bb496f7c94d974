/*
 * Checks how Utils picks the nearest raycast hit, resets a transform's local pose and finds
 * components by a tag equal to their type's name. The hit tests work on plain values, while the
 * scene tests create entities in the world that the FreshWorld fixture provides. The lookup test
 * builds up its scene step by step, so its later checks depend on the entities and tags set before
 * them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "foundation/text/Utils.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "support/FreshWorld.h"

namespace torvane {
namespace {

using platform::engine::Entity;
using platform::engine::Quaternion;
using platform::engine::RaycastHit;
using platform::engine::Vector3;

std::vector<RaycastHit> Hits(std::initializer_list<float> distances) {
    std::vector<RaycastHit> hits;
    for (float distance : distances) {
        RaycastHit hit;
        hit.distance = distance;
        hits.push_back(hit);
    }
    return hits;
}

TEST(Utils, ClosestRaycastHitIsTheFirstSmallestAmongTheCountedHits) {
    constexpr float Inf = std::numeric_limits<float>::infinity();
    // Index 0 is also the result for a count of 0 and for hits that are all at infinity, so it
    // does not by itself prove that something was hit. In {5, 9, 0.5} with count 2, the nearer 0.5
    // is ignored and 5 at index 0 wins.
    const struct {
        std::vector<RaycastHit> hits;
        int count;
        int expected;
    } cases[] = {
        {Hits({5, 2, 8}), 3, 1},    {Hits({5, 2, 2}), 3, 1},  // equal distances: the first wins
        {Hits({5, 9, 0.5f}), 2, 0},                           // hits past count are not looked at
        {Hits({4, 3}), 0, 0},       {Hits({Inf, Inf}), 2, 0},
        {Hits({Inf, 7}), 2, 1},     {Hits({0, 1}), 2, 0},  // a sweep that starts inside reports distance 0
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::GetClosestRaycastHitIndex(c.hits, c.count), c.expected) << c.count;
}

TEST(Utils, CountPastTheHitBufferIsRejected) {
    const auto hits = Hits({1, 2});
    EXPECT_THROW(Utils::GetClosestRaycastHitIndex(hits, 3), std::out_of_range);
}

// The struct's name is part of the test: the tag strings below must spell it exactly, so renaming
// one means renaming the other.
struct StartLights : platform::engine::ScriptBehaviour {};

class UtilsSceneTest : public testing::FreshWorld {};

TEST_F(UtilsSceneTest, ResetLocalGivesTheIdentityLocalPose) {
    auto* parent = Entity::Create("Parent")->transform();
    parent->SetPosition(Vector3(1, 2, 3));
    auto* child = Entity::Create("Child")->transform();
    child->SetParent(parent);
    child->SetLocalPosition(Vector3(4, 5, 6));
    child->SetLocalEulerAngles(Vector3(0, 90, 0));
    child->SetLocalScale(Vector3(2, 2, 2));

    Utils::ResetLocal(*child);
    EXPECT_EQ(child->localPosition(), Vector3::Zero());
    EXPECT_EQ(child->localRotation(), Quaternion::Identity());
    EXPECT_EQ(child->localScale(), Vector3::One());
    // The parent stands away from the origin, so this tells a local reset from a world one: a
    // world reset would put the child at (0, 0, 0).
    EXPECT_EQ(child->position(), Vector3(1, 2, 3));
}

TEST_F(UtilsSceneTest, FindsComponentsOfObjectsTaggedWithTheirTypeName) {
    EXPECT_EQ(Utils::FindTypeTag<StartLights>(), nullptr);
    // With no tagged object the list result holds no value at all, which differs from an empty
    // list.
    EXPECT_FALSE(Utils::FindTypeTagList<StartLights>().has_value());

    auto* bare = Entity::Create("Bare");
    bare->SetTag("StartLights");
    EXPECT_EQ(Utils::FindTypeTag<StartLights>(), nullptr);

    auto* lights = Entity::Create("Lights");
    lights->SetTag("StartLights");
    auto* component = lights->AddComponent<StartLights>();
    // This entity has the component but not the tag, so it must stay out of the list.
    Entity::Create("Untagged")->AddComponent<StartLights>();

    auto list = Utils::FindTypeTagList<StartLights>();
    ASSERT_TRUE(list.has_value());
    // A tagged entity without the component still takes a slot, as null, so callers have to check
    // each element.
    EXPECT_EQ(*list, (std::vector<StartLights*>{nullptr, component}));
    bare->SetTag("Untagged");
    EXPECT_EQ(Utils::FindTypeTag<StartLights>(), component);
}

}  // namespace
}  // namespace torvane
