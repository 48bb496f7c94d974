/*
 * Checks how art slots on track segments become instanced draw batches. A test assigns segments to
 * the track, then calls BuildCallBuffer to inspect the batches, or Update, enabling or the main
 * loop to go through the component's own path. The fixture joins renderer, track, a two-entry kit
 * and a recording drawer, so what would reach the screen can be read back as data. Segments must
 * be assigned before the build, and a batch found earlier must be looked up again after a rebuild.
 * The last test covers the kit's id lookup by itself.
 */
#include "simulation/track/TrackRenderer.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/services/Random.h"
#include "simulation/track/ArtKit.h"
#include "simulation/track/Track.h"
#include "support/FreshWorld.h"
#include "support/MathPrinters.h"
#include "support/RecordingTrackArtDrawer.h"

namespace torvane {
namespace {

using platform::engine::Matrix4x4;
using platform::engine::Quaternion;
using platform::engine::Vector3;
using platform::engine::Vector4;

// Slots refer to these entries by id, 7 and 8, not by name or position in the kit. Both share one
// material, so their batches differ by mesh and id.
const ArtObject kCone{"cone", 7, "meshes/cone", "materials/art"};
const ArtObject kLamp{"lamp", 8, "meshes/lamp", "materials/art"};

// A straight segment along +x of the given length, handles at a third and two thirds.
TrackSegment Straight(int startX, int length) {
    TrackSegment segment;
    segment._startPosition = {startX, 0, 0};
    segment._endPosition = {startX + length, 0, 0};
    // Curvature is stored in hundredths of a unit: length 12 gives 1200 / 3 = 400, a handle of 4
    // units. The lengths used here, 0, 12 and 24, divide without remainder, so the control points
    // sit evenly and the curve is a straight line.
    segment._startCurvature = length * 100 / 3;
    segment._endCurvature = length * 100 / 3;
    segment._startWidth = 6;
    segment._endWidth = 6;
    return segment;
}

ArtSlot Slot(int art, int repeat = 1) {
    // Zero vectors and unit scale keep the placement neutral, so a test changes just the field it
    // is about. The id is not checked here, which lets a test pass one the kit lacks.
    ArtSlot slot(0, art, Vector3::Zero(), Vector3::Zero(), Vector3::One());
    slot.repeat = repeat;
    return slot;
}

class TrackRendererTest : public testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        object = platform::engine::Entity::Create("Track");
        // Enabling the entity builds batches, so it stays inactive while the components are wired
        // up. Most tests leave it so and drive the renderer by hand; those about enabling activate
        // it themselves.
        object->SetActive(false);
        rendererComponent = object->AddComponent<TrackRenderer>();
        trackComponent = object->AddComponent<Track>();
        rendererComponent->track = trackComponent;
        rendererComponent->kit = std::make_shared<ArtKit>(std::vector<ArtObject>{kCone, kLamp});
        rendererComponent->SetDrawer(&drawer);
        // The link is needed in both directions: the renderer reads its segments from the track,
        // and the track holds the renderer in turn.
        trackComponent->trackRenderer = rendererComponent;
    }

    // Throws when the art has no batch, which ends the test with an error instead of dereferencing
    // null. Tests that expect a missing batch call FindCall themselves.
    const SplineSlotRenderCall& Call(const ArtObject& art) {
        const SplineSlotRenderCall* call = rendererComponent->FindCall(art);
        if (call == nullptr) throw std::logic_error("no batch");
        return *call;
    }

    platform::engine::Entity* object = nullptr;
    TrackRenderer* rendererComponent = nullptr;
    Track* trackComponent = nullptr;
    RecordingTrackArtDrawer drawer;
};

// Each instance's distance vector holds the running length before its segment, the running length
// after it, the segment's own length, and the sum of 1/length so far. Lengths 12 and 24 give about
// (0, 12, 12, 0.083) and (12, 36, 24, 0.125).
TEST_F(TrackRendererTest, DistancesCarryRunningLengthsAndReciprocalSums) {
    trackComponent->segments = {Straight(0, 12), Straight(12, 24)};
    trackComponent->segments[0]._artSlots = {Slot(7)};
    trackComponent->segments[1]._artSlots = {Slot(7)};
    rendererComponent->BuildCallBuffer(trackComponent);
    const SplineSlotRenderCall& call = Call(kCone);
    ASSERT_EQ(call.Count(), 2);
    const float first = call.DistanceBuffer()[0].z;
    const float second = call.DistanceBuffer()[1].z;
    // The lengths are compared with a tolerance, since they come out as measured values. The sums
    // below are then built from the measured numbers, so they check the accumulation without
    // repeating that error.
    EXPECT_NEAR(first, 12.0f, 0.02f);
    EXPECT_NEAR(second, 24.0f, 0.02f);
    EXPECT_EQ(call.DistanceBuffer()[0], Vector4(0.0f, first, first, 1.0f / first));
    EXPECT_EQ(call.DistanceBuffer()[1], Vector4(first, first + second, second, 1.0f / first + 1.0f / second));
}

// A segment of length 0 keeps its instance but must add nothing to the reciprocal sum, as 1/0
// would make w infinite for it and for what follows. With lengths 12, 0 and 24 the last w is 1/12
// + 1/24 = 0.125.
TEST_F(TrackRendererTest, ZeroLengthSegmentAddsNoInfiniteReciprocal) {
    TrackSegment empty = Straight(12, 0);
    empty._artSlots = {Slot(7)};
    trackComponent->segments = {Straight(0, 12), empty, Straight(12, 24)};
    trackComponent->segments[2]._artSlots = {Slot(7)};
    rendererComponent->BuildCallBuffer(trackComponent);
    const SplineSlotRenderCall& call = Call(kCone);
    ASSERT_EQ(call.Count(), 2);
    EXPECT_EQ(call.DistanceBuffer()[0].z, 0.0f);
    EXPECT_TRUE(std::isfinite(call.DistanceBuffer()[0].w));
    EXPECT_TRUE(std::isfinite(call.DistanceBuffer()[1].w));
    EXPECT_NEAR(call.DistanceBuffer()[1].w, 1.0f / 12.0f + 1.0f / 24.0f, 1e-4f);
}

// The matrix has one row per control point, with the position in xyz and the tilt in w.
// Segment::Bezier yields radians, so the renderer has to turn them back into degrees: an authored
// 30 arrives as 30. Row 1 has tilt 0 because the tilt tangent is unset.
TEST_F(TrackRendererTest, ControlRowsCarryPositionsAndTiltInDegrees) {
    TrackSegment segment = Straight(0, 12);
    segment._startTilt = 30;
    segment._artSlots = {Slot(7)};
    trackComponent->segments = {segment};
    rendererComponent->BuildCallBuffer(trackComponent);
    const Matrix4x4& rows = Call(kCone).BezierDataBuffer()[0];
    EXPECT_EQ(rows.GetRow(0), Vector4(0, 0, 0, 30.0f));
    EXPECT_EQ(rows.GetRow(1), Vector4(4, 0, 0, 0));
    EXPECT_EQ(rows.GetRow(3), Vector4(12, 0, 0, 0));
}

// The step between repeats is interval times the slot's z scale: 2 * 1.5 = 3, so the three
// instances stand at z = 0, 3 and 6. The slot's own position is added to each of them.
TEST_F(TrackRendererTest, RepeatsAreSpacedAlongLocalZByTheAuthoredScale) {
    ArtSlot slot = Slot(7, 3);
    slot.interval = 2.0f;
    slot.scale = Vector3(1.0f, 1.0f, 1.5f);
    slot.position = Vector3(1.0f, 0.0f, 0.0f);
    TrackSegment segment = Straight(0, 12);
    segment._artSlots = {slot};
    trackComponent->segments = {segment};
    rendererComponent->BuildCallBuffer(trackComponent);
    const SplineSlotRenderCall& call = Call(kCone);
    ASSERT_EQ(call.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const Matrix4x4 expected = Matrix4x4::TRS(Vector3(1.0f, 0.0f, 3.0f * static_cast<float>(i)), Quaternion::Identity(), slot.scale);
        EXPECT_EQ(call.BaseTransformBuffer()[static_cast<std::size_t>(i)], expected) << i;
        // This second matrix buffer holds the same value for each instance and ignores the slot's
        // placement, which lives in the base transform.
        EXPECT_EQ(call.Buffer()[static_cast<std::size_t>(i)], Matrix4x4::Scale(Vector3(1000, 1000, 1000)));
    }
}

// Scatter uses one random amount, bounded by the x component, for the three axes, so art keeps its
// proportions. The 9s in y and z must have no effect: with x = 0.5 and base scale 1, the scale
// stays between 0.5 and 1.5. Transforming a unit axis and taking its length reads the scale back
// from the matrix.
TEST_F(TrackRendererTest, ScaleScatterMovesAllThreeComponentsTogether) {
    ArtSlot slot = Slot(7, 4);
    slot.randomScale = Vector3(0.5f, 9.0f, 9.0f);
    TrackSegment segment = Straight(0, 12);
    segment._artSlots = {slot};
    trackComponent->segments = {segment};
    rendererComponent->BuildCallBuffer(trackComponent);
    const SplineSlotRenderCall& call = Call(kCone);
    for (int i = 0; i < call.Count(); ++i) {
        const Matrix4x4& m = call.BaseTransformBuffer()[static_cast<std::size_t>(i)];
        const float x = m.MultiplyVector(Vector3::Right()).Magnitude();
        EXPECT_NEAR(m.MultiplyVector(Vector3::Up()).Magnitude(), x, 1e-5f);
        EXPECT_NEAR(m.MultiplyVector(Vector3::Forward()).Magnitude(), x, 1e-5f);
        EXPECT_LE(std::fabs(x - 1.0f), 0.5f + 1e-5f);
    }
}

// Scatter has to be repeatable, or art would jump about between frames, and it must not consume
// numbers from the engine's shared generator, on which other code may depend.
TEST_F(TrackRendererTest, ScatterIsTheSameEveryFrameAndLeavesTheSharedGeneratorAlone) {
    ArtSlot slot = Slot(7, 5);
    slot.randomPosition = Vector3(2.0f, 0.0f, 2.0f);
    slot.randomRotation = Vector3(0.0f, 45.0f, 0.0f);
    TrackSegment segment = Straight(0, 12);
    segment._artSlots = {slot};
    trackComponent->segments = {segment};

    platform::engine::Random::InitState(99);
    // Notes the first number after seed 99, then seeds again. If the builds drew from the shared
    // generator, the last check would see a later number of the sequence.
    const float expected = platform::engine::Random::Value();
    platform::engine::Random::InitState(99);
    rendererComponent->BuildCallBuffer(trackComponent);
    // The five transforms are copied because the next build starts the batches afresh. Five is the
    // number of instances in use; the buffer behind them is longer.
    const std::vector<Matrix4x4> firstFrame(Call(kCone).BaseTransformBuffer().begin(), Call(kCone).BaseTransformBuffer().begin() + 5);
    rendererComponent->BuildCallBuffer(trackComponent);
    const std::vector<Matrix4x4> secondFrame(Call(kCone).BaseTransformBuffer().begin(), Call(kCone).BaseTransformBuffer().begin() + 5);
    EXPECT_EQ(firstFrame, secondFrame);
    EXPECT_NE(firstFrame[1], firstFrame[2]);
    EXPECT_EQ(platform::engine::Random::Value(), expected);
}

// Batches follow the first appearance of an art id among the slots, not the kit's order, so the
// lamp comes before the cone. The two lamp slots merge into 1 + 2 = 3 instances, and id 99, absent
// from the kit, gives no batch.
TEST_F(TrackRendererTest, OneBatchPerArtObjectInCreationOrder) {
    TrackSegment segment = Straight(0, 12);
    segment._artSlots = {Slot(8), Slot(7), Slot(8, 2), Slot(99)};
    trackComponent->segments = {segment};
    rendererComponent->Update();
    ASSERT_EQ(drawer.Draws().size(), 2u);
    EXPECT_EQ(drawer.Draws()[0].mesh, "meshes/lamp");
    EXPECT_EQ(drawer.Draws()[0].instanceMatrices.size(), 3u);
    EXPECT_EQ(drawer.Draws()[1].mesh, "meshes/cone");
    EXPECT_EQ(drawer.Draws()[1].instanceMatrices.size(), 1u);
    EXPECT_EQ(drawer.Draws()[1].settings.castShadows, ArtShadowCasting::TwoSided);
}

// If batches were carried over, the lamp would count 2 + 1 = 3 after the second build and the cone
// would still be found.
TEST_F(TrackRendererTest, EveryFrameStartsItsBatchesAfresh) {
    TrackSegment segment = Straight(0, 12);
    segment._artSlots = {Slot(7, 3), Slot(8, 2)};
    trackComponent->segments = {segment};
    rendererComponent->BuildCallBuffer(trackComponent);
    trackComponent->segments[0]._artSlots = {Slot(8)};
    rendererComponent->BuildCallBuffer(trackComponent);
    ASSERT_EQ(rendererComponent->Calls().size(), 1u);
    EXPECT_EQ(Call(kLamp).Count(), 1);
    EXPECT_EQ(Call(kLamp).Mesh(), "meshes/lamp");
    EXPECT_EQ(rendererComponent->FindCall(kCone), nullptr);
}

// The id is part of what tells batches apart; equal name, mesh and material do not merge them.
TEST_F(TrackRendererTest, SameMeshAndMaterialUnderAnotherIdIsAnotherBatch) {
    const ArtObject twin{"cone", 9, kCone.mesh, kCone.material};
    rendererComponent->kit = std::make_shared<ArtKit>(std::vector<ArtObject>{kCone, twin});
    TrackSegment segment = Straight(0, 12);
    segment._artSlots = {Slot(7), Slot(9)};
    trackComponent->segments = {segment};
    rendererComponent->BuildCallBuffer(trackComponent);
    EXPECT_EQ(rendererComponent->Calls().size(), 2u);
}

TEST_F(TrackRendererTest, ArraysAreUploadedOncePerDrawNotPerInstance) {
    TrackSegment segment = Straight(0, 12);
    segment._artSlots = {Slot(7, 3)};
    trackComponent->segments = {segment};
    rendererComponent->BuildCallBuffer(trackComponent);
    // Building fills the call's own buffers and leaves the property block empty.
    EXPECT_TRUE(Call(kCone).PropertyBlock().GetMatrixArray("bezierData").empty());
    rendererComponent->Updaty();
    ASSERT_EQ(drawer.Draws().size(), 1u);
    const ArtPropertyBlock& block = drawer.Draws()[0].properties;
    // The arrays have the full capacity of 512 although three instances are in use.
    EXPECT_EQ(block.GetMatrixArray("bezierData").size(), 512u);
    EXPECT_EQ(block.GetMatrixArray("baseTransform").size(), 512u);
    ASSERT_EQ(block.GetVectorArray("distances").size(), 512u);
    EXPECT_EQ(block.GetMatrixArray("baseTransform")[2], Call(kCone).BaseTransformBuffer()[2]);
}

// Of 600 repeats the first batch takes 512; the other 88 are dropped without an error.
TEST_F(TrackRendererTest, InstancesPastTheCapacityAreDropped) {
    TrackSegment segment = Straight(0, 12);
    segment._artSlots = {Slot(7, 600)};
    trackComponent->segments = {segment};
    rendererComponent->BuildCallBuffer(trackComponent);
    EXPECT_EQ(Call(kCone).Count(), 512);
}

// A null track and a missing kit are both accepted: the first leaves no batches, the second no
// draws.
TEST_F(TrackRendererTest, NoTrackOrNoKitDrawsNothing) {
    TrackSegment segment = Straight(0, 12);
    segment._artSlots = {Slot(7)};
    trackComponent->segments = {segment};
    rendererComponent->BuildCallBuffer(nullptr);
    EXPECT_TRUE(rendererComponent->Calls().empty());
    rendererComponent->kit.reset();
    rendererComponent->Update();
    EXPECT_TRUE(drawer.Draws().empty());
}

// An entry needs both a mesh and a material. Either one empty keeps its slots from opening a
// batch, so nothing reaches the drawer.
TEST_F(TrackRendererTest, EntriesWithoutMeshOrMaterialAreSkipped) {
    rendererComponent->kit =
        std::make_shared<ArtKit>(std::vector<ArtObject>{{"ghost", 7, "", "materials/art"}, {"bare", 8, "meshes/lamp", ""}});
    TrackSegment segment = Straight(0, 12);
    segment._artSlots = {Slot(7), Slot(8)};
    trackComponent->segments = {segment};
    rendererComponent->Update();
    EXPECT_TRUE(rendererComponent->Calls().empty());
    EXPECT_TRUE(drawer.Draws().empty());
}

// Activation alone must fill the batches; no Update or frame runs here.
TEST_F(TrackRendererTest, EnablingTheTrackBuildsItsBatches) {
    TrackSegment segment = Straight(0, 12);
    segment._artSlots = {Slot(7)};
    trackComponent->segments = {segment};
    object->SetActive(true);
    EXPECT_EQ(rendererComponent->Calls().size(), 1u);
}

TEST_F(TrackRendererTest, EachFrameRebuildsAndDrawsThroughTheDefaultDrawer) {
    TrackSegment segment = Straight(0, 12);
    segment._artSlots = {Slot(7, 2)};
    trackComponent->segments = {segment};
    // Removing the fixture's drawer makes the renderer fall back to the default one. The recorder
    // from the fixture must therefore stay empty.
    rendererComponent->SetDrawer(nullptr);
    RecordingTrackArtDrawer screen;
    TrackRenderer::SetDefaultDrawer(&screen);
    object->SetActive(true);
    platform::engine::MainLoop::RunFrame(1.0 / 60.0);
    platform::engine::MainLoop::RunFrame(1.0 / 60.0);
    // The default drawer is shared by the whole class and points at a local, so it is cleared
    // before the local goes out of scope. Doing so ahead of the ASSERT also covers an early
    // return.
    TrackRenderer::SetDefaultDrawer(nullptr);
    ASSERT_EQ(screen.Draws().size(), 2u);
    // Still two instances on the second frame, not four, since a frame rebuilds before it draws.
    EXPECT_EQ(screen.Draws()[1].instanceMatrices.size(), 2u);
    EXPECT_TRUE(drawer.Draws().empty());
}

// Activation has already built a batch when the track is destroyed, so the empty list shows that
// Update drops old batches and copes with the dead reference.
TEST_F(TrackRendererTest, DestroyedTrackDrawsNothing) {
    TrackSegment segment = Straight(0, 12);
    segment._artSlots = {Slot(7)};
    trackComponent->segments = {segment};
    object->SetActive(true);
    platform::engine::Object::DestroyImmediate(trackComponent);
    rendererComponent->Update();
    EXPECT_TRUE(rendererComponent->Calls().empty());
}

// With duplicate ids the earlier entry is the one found. Lookups are made before the list is
// replaced, so results remembered from the old list must not outlive SetArtObjects.
TEST(ArtKitTest, FirstEntryOfAnIdWinsAndReplacedListsAreSeen) {
    ArtKit kit({{"first", 7, "a", "m"}, {"second", 7, "b", "m"}});
    ArtObject found;
    ASSERT_TRUE(kit.TryGetArtObject(7, found));
    EXPECT_EQ(found.name, "first");
    EXPECT_FALSE(kit.TryGetArtObject(8, found));
    kit.SetArtObjects({{"third", 8, "c", "m"}});
    EXPECT_FALSE(kit.TryGetArtObject(7, found));
    ASSERT_TRUE(kit.TryGetArtObject(8, found));
    EXPECT_EQ(found.name, "third");
}

}  // namespace
}  // namespace torvane
