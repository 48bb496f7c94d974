/*
 * Checks the camera fly path from its curve up to its assets. The first test samples the
 * Catmull-Rom curve alone; the fixture then builds paths from small node tables, steps the main
 * loop and records node arrivals and the step at which the path finished. RunSteps stops on that
 * record, so it has to be empty before each run. The last two tests look at the generated samples
 * and at building a path from JSON, without running it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "presentation/flypath/FlyPath.h"
#include "presentation/flypath/FlyPathAsset.h"
#include "presentation/flypath/Interpolate.h"
#include "presentation/flypath/PathNode.h"
#include "support/FreshWorld.h"

namespace torvane {
namespace {

using platform::engine::Entity;
using platform::engine::MainLoop;
using platform::engine::Quaternion;
using platform::engine::Vector3;

// Seven slices cut each segment into eight steps, so three nodes give 2 x 8 + 1 = 17 samples, with
// the nodes at 0, 8 and 16. Halfway along a segment the curve is (-a + 9b + 9c - d) / 16. With the
// first node repeated as a, the first segment gives (0 + 0 + 90 - 20) / 16 = 4.375.
TEST(CatmullRom, SamplesPassThroughTheNodesAndRepeatTheEndsAsOuterControlPoints) {
    const std::vector<Vector3> line{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    const auto samples = Interpolate::NewCatmullRom(std::span<const Vector3>(line), 7, false).ToVector();
    ASSERT_EQ(samples.size(), 17u);
    EXPECT_EQ(samples[0], line[0]);
    EXPECT_EQ(samples[8], line[1]);
    EXPECT_EQ(samples[16], line[2]);
    // t = 0.5 on each segment.
    EXPECT_NEAR(samples[4].x, 4.375f, 1e-4f);
    EXPECT_NEAR(samples[12].x, 15.625f, 1e-4f);
    for (const Vector3& sample : samples) EXPECT_EQ(sample.y, 0.0f);

    const std::vector<Vector3> two{{0, 0, 0}, {0, 0, 8}};
    EXPECT_EQ(Interpolate::NewCatmullRom(std::span<const Vector3>(two), 7, false).ToVector().size(), 9u);
    // A single node has no segment to sample, so the result is empty rather than one point.
    const std::vector<Vector3> one{{1, 2, 3}};
    EXPECT_TRUE(Interpolate::NewCatmullRom(std::span<const Vector3>(one), 7, false).ToVector().empty());

    // A loop goes round past the last node back to the first, and on.
    auto loop = Interpolate::NewCatmullRom(std::span<const Vector3>(line), 1, true);
    Vector3 value;
    // With one slice there are two steps to a segment: three nodes and the three points between
    // them make six samples, and the seventh is the first node again. Samples are drawn one by one
    // because a loop does not end at its last node.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(loop.Next(value));
    EXPECT_EQ(value, line[0]);
}

class FlyPathTest : public testing::FreshWorld {
protected:
    struct Node {
        Vector3 position;
        float wait = 0.0f;
        float speed = 1.0f;
    };

    FlyPath* MakePath(const std::vector<Node>& nodes) {
        auto* path = Entity::Create("Camera")->AddComponent<FlyPath>();
        for (const Node& node : nodes) {
            PathNode* added = path->AddLast();
            added->transform()->SetPosition(node.position);
            added->transform()->SetRotation(Quaternion::Identity());
            added->SetWaitTime(node.wait);
            added->SetSpeedMultiplier(node.speed);
            // The index is taken before push_back adds the slot, so each node counts in its own
            // place. The handler reaches the vector through this, so it still works after the
            // vector grows.
            added->EventOnArrive.Subscribe([this, index = arrivals.size()] { ++arrivals[index]; });
            arrivals.push_back(0);
        }
        path->EventFinishedPath.Subscribe([this] { finishedAtStep.push_back(steps); });
        return path;
    }

    // Runs physics steps of 0.02 s until the path finishes or the limit is reached.
    void RunSteps(const FlyPath& path, int limit) {
        // The step is counted before the frame runs, so a path finishing in the first frame
        // records step 1. The limit keeps a path that never settles from hanging the test, and the
        // finite check catches a position spoilt by, say, a segment of no length.
        for (int i = 0; i < limit && finishedAtStep.empty(); ++i) {
            ++steps;
            MainLoop::RunFrame(0.02);
            EXPECT_TRUE(std::isfinite(path.transform()->position().x));
        }
    }

    std::vector<int> arrivals;
    std::vector<int> finishedAtStep;
    int steps = 0;
};

TEST_F(FlyPathTest, FinishesOnceSettledOnTheLastNodeWhereverItPauses) {
    struct Case {
        const char* name;
        std::vector<Node> nodes;
        // The waits alone hold the path this long.
        float minimumSeconds;
    };
    // Each minimum is 2 s for a leg of 4 units plus the waits: the pause case has two legs and a 1
    // s wait, 2 + 2 + 1 = 5. The slow middle case keeps the plain 4 s, so its slowdown is not part
    // of the bound.
    const std::vector<Case> cases{
        {"straight", {{{0, 0, 0}}, {{0, 0, 4}}}, 2.0f},
        {"first node waits", {{{0, 0, 0}, 1.0f}, {{0, 0, 4}}}, 3.0f},
        {"pause on the way", {{{0, 0, 0}}, {{0, 0, 4}, 1.0f}, {{0, 0, 8}}}, 5.0f},
        {"coincident nodes", {{{0, 0, 0}}, {{0, 0, 4}}, {{0, 0, 4}}, {{0, 0, 8}}}, 4.0f},
        {"slow middle", {{{0, 0, 0}}, {{0, 0, 4}, 0.0f, 0.5f}, {{0, 0, 8}}}, 4.0f},
    };
    for (const Case& c : cases) {
        // The old path goes before the counters are cleared, since its handlers still hold indexes
        // into arrivals.
        platform::engine::World::Reset();
        arrivals.clear();
        finishedAtStep.clear();
        steps = 0;
        FlyPath* path = MakePath(c.nodes);
        RunSteps(*path, 2000);
        ASSERT_EQ(finishedAtStep.size(), 1u) << c.name;
        EXPECT_GE(static_cast<float>(finishedAtStep[0]) * 0.02f, c.minimumSeconds) << c.name;
        EXPECT_LT(Vector3::Distance(path->transform()->position(), c.nodes.back().position), 0.01f) << c.name;
        EXPECT_FALSE(path->Enabled()) << c.name;
        // Every node after the first is reached once, the end node included.
        for (std::size_t i = 1; i < arrivals.size(); ++i) EXPECT_EQ(arrivals[i], 1) << c.name << " node " << i;
    }
}

TEST_F(FlyPathTest, ReverseJumpsToTheEndAndRunsBackToTheFirstNode) {
    FlyPath* path = MakePath({{{0, 0, 0}}, {{0, 0, 4}}, {{0, 0, 8}, 0.5f}});
    // Set before the first frame, so that the path does not set off forwards by itself before
    // PlayReverse is called.
    path->_moveOnStart = false;
    MainLoop::RunFrame(0.02);
    path->SetEnabled(true);
    path->PlayReverse(true);
    EXPECT_EQ(path->transform()->position(), Vector3(0, 0, 8));
    // The jump lands on the last node and takes up that node's own wait of 0.5 s before the run
    // back.
    EXPECT_FLOAT_EQ(path->waitingTime(), 0.5f);
    RunSteps(*path, 2000);
    ASSERT_EQ(finishedAtStep.size(), 1u);
    EXPECT_LT(Vector3::Distance(path->transform()->position(), Vector3::Zero()), 0.01f);
    EXPECT_EQ(arrivals[0], 1);
}

TEST_F(FlyPathTest, GeneratesSamplesSpeedsAndClampsNodeLookups) {
    // Two nodes make nine samples, and the speed goes evenly from 1 to 3 along them, so sample 4,
    // halfway, has 2. The node inserted later takes over both that speed and the position there, z
    // = 5.
    FlyPath* path = MakePath({{{0, 0, 0}, 0.0f, 1.0f}, {{0, 0, 10}, 0.0f, 3.0f}});
    path->GeneratePath();
    ASSERT_EQ(path->points().size(), 9u);
    EXPECT_FLOAT_EQ(path->speeds()[0], 1.0f);
    EXPECT_FLOAT_EQ(path->speeds()[4], 2.0f);
    EXPECT_FLOAT_EQ(path->speeds()[8], 3.0f);
    EXPECT_EQ(path->GetNode(-3), path->controlPoints().front());
    EXPECT_EQ(path->GetNode(99), path->controlPoints().back());
    // The middle sample of the segment becomes the new node.
    PathNode* middle = path->AddAfterNode(path->GetNode(0));
    EXPECT_EQ(path->controlPoints()[1], middle);
    EXPECT_NEAR(middle->transform()->position().z, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(middle->SpeedMultiplier(), 2.0f);
}

TEST_F(FlyPathTest, AssetsBuildTheirNodesAndRefuseBrokenPaths) {
    std::string error;
    const auto build = [&](const char* text) { return FlyPathAsset::Build(nlohmann::json::parse(text), "Test", nullptr, error); };
    FlyPath* path = build(R"({"moveSpeed": 4, "nodes": [{"position": [0, 1, 0]}, {"position": [0, 1, 6], "waitTime": 2}]})");
    ASSERT_NE(path, nullptr) << error;
    EXPECT_FLOAT_EQ(path->MoveSpeed(), 4.0f);
    ASSERT_EQ(path->controlPoints().size(), 2u);
    EXPECT_FLOAT_EQ(path->controlPoints()[1]->WaitTime(), 2.0f);
    // In turn: a single node, a position of two numbers, a negative count, a number in place of a
    // true or false, and an array where an object belongs.
    for (const char* broken : {R"({"nodes": [{"position": [0, 0, 0]}]})", R"({"nodes": [{"position": [0, 0]}, {}]})",
                               R"({"count": -1, "nodes": [{}, {}]})", R"({"moveOnStart": 1, "nodes": [{}, {}]})", R"([])"}) {
        // Cleared each round, so a message left by the previous text cannot pass for this one's.
        error.clear();
        EXPECT_EQ(build(broken), nullptr) << broken;
        EXPECT_FALSE(error.empty()) << broken;
    }
}

}  // namespace
}  // namespace torvane
