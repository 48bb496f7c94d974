/*
 * Builds scene data from one library track and checks three things: the coloured meshes and their
 * split into square blocks, the art placed beside the road, and the motion vectors drawn for a
 * car. The mesh test needs only the track, while the scene tests also build a RaceScene, which
 * reads entities from a global world. For motion, a recording renderer takes the place of a real
 * one: poses are captured twice, the scene draws into the recorder, and the positions it stored
 * are compared.
 */
#include "presentation/scene/RaceScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/render/Renderer.h"
#include "presentation/car/CarVisual.h"
#include "presentation/scene/TrackMeshes.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/track/TrackLibrary.h"
#include "support/RaceCarRig.h"

namespace torvane {
namespace {

using platform::engine::Color32;
using platform::engine::Matrix4x4;
using platform::engine::Vector3;

// Academy Loop: kerbs on both sides, walls, and cones beside its first straight.
constexpr const char* AcademyLoop = "tracks/fd6089ce-4d2d-2cb4-28f3-44821cba1ecb.json";

// EXPECT rather than ASSERT, because gtest's fatal macros return without a value and so need a
// void function. The helper therefore still returns a null track after a failure, and each test
// asserts the pointer again before it dereferences it.
std::shared_ptr<const BuiltTrack> Track() {
    auto track = TrackLibrary::Get(AcademyLoop);
    EXPECT_NE(track, nullptr);
    return track;
}

TEST(TrackMeshesTest, TheRoadIsTarmacBetweenStripedKerbsInBlocksAndTheGroundLiesBelowIt) {
    const auto track = Track();
    ASSERT_TRUE(track);
    const TrackMeshes meshes = TrackMeshes::Build(*track);
    int tarmac = 0;
    int red = 0;
    int white = 0;
    const auto& colours = meshes.road->colors();
    // Colours run parallel to positions, one for each vertex, so the counts below are vertex
    // counts. A mismatch ends the test, since counting colours would then say nothing about the
    // geometry.
    ASSERT_EQ(colours.size(), meshes.road->positions().size());
    for (const Color32 colour : colours) {
        if (colour == TrackMeshes::Tarmac) ++tarmac;
        else if (colour == TrackMeshes::KerbRed) ++red;
        else if (colour == TrackMeshes::KerbWhite) ++white;
        else ADD_FAILURE() << "a road vertex of another colour";
    }
    EXPECT_GT(tarmac, red + white) << "the tarmac is wider than the kerbs";
    EXPECT_GT(red, 0);
    // The cast makes this a floating-point division: with no white vertices the quotient is
    // infinite or not a number, and the check fails instead of crashing on an integer division by
    // zero.
    EXPECT_NEAR(static_cast<double>(red) / white, 1.0, 0.1) << "the stripes alternate";
    // std::all_of is true for an empty range, so the colour check that follows would pass on a
    // track without walls if this were not checked first.
    EXPECT_FALSE(meshes.walls->positions().empty());
    EXPECT_TRUE(
        std::all_of(meshes.walls->colors().begin(), meshes.walls->colors().end(), [](Color32 c) { return c == TrackMeshes::Wall; }));

    float lowestRoad = std::numeric_limits<float>::max();
    for (const Vector3& p : meshes.road->positions()) lowestRoad = std::min(lowestRoad, p.y);
    // The ground is held below the lowest vertex of the whole road, not just the road nearby, so
    // it can't cover the tarmac even where the road dips to its lowest point.
    for (const Vector3& p : meshes.ground->positions()) EXPECT_LT(p.y, lowestRoad);
    // The blocks hold the road's and the walls' triangles, each once, in squares of the plan.
    std::size_t blockVertices = 0;
    for (const auto& block : meshes.blocks) {
        blockVertices += block->positions().size();
        // The block's first triangle decides which square the whole block has to fit. This reads
        // three positions straight away, so a block must hold at least one triangle.
        const Vector3 centre = (block->positions()[0] + block->positions()[1] + block->positions()[2]) / 3.0f;
        // floor, not a cast, keeps squares the same size on both sides of zero. A centre at -0.2
        // of a block floors to -1 and gives the square from -BlockSize to 0, while a cast would
        // give the one from 0 upwards.
        const float squareX = std::floor(centre.x / TrackMeshes::BlockSize) * TrackMeshes::BlockSize;
        const float squareZ = std::floor(centre.z / TrackMeshes::BlockSize) * TrackMeshes::BlockSize;
        // Every three positions in a row are one triangle. Writing the bound as t + 2 < size
        // avoids size - 2, which would wrap round to a huge number for a block of fewer than two
        // vertices.
        for (std::size_t t = 0; t + 2 < block->positions().size(); t += 3) {
            const Vector3 c = (block->positions()[t] + block->positions()[t + 1] + block->positions()[t + 2]) / 3.0f;
            // The centroid is what has to lie inside, so a triangle's corners may reach over the
            // edge. The lower bound is inclusive and the upper exclusive, which gives a centroid
            // exactly on a border to one square only.
            EXPECT_TRUE(c.x >= squareX && c.x < squareX + TrackMeshes::BlockSize && c.z >= squareZ &&
                        c.z < squareZ + TrackMeshes::BlockSize)
                << "a triangle outside its block's square";
        }
    }
    EXPECT_GT(meshes.blocks.size(), 1u);
    // Dropping or repeating a triangle while sorting into blocks changes this sum by three, so
    // equality guards against both.
    EXPECT_EQ(blockVertices, meshes.road->positions().size() + meshes.walls->positions().size());
}

TEST(RaceSceneTest, TheTrackArtStandsBesideTheRoad) {
    platform::engine::World::Reset();
    const auto track = Track();
    ASSERT_TRUE(track);
    {
        // The scene lives in an inner scope so that it is destroyed before the world is reset at
        // the end of the test.
        RaceScene scene(track);
        platform::engine::MainLoop::RunFrame(0.02);
        const auto& pieces = scene.ArtDrawer().Pieces();
        ASSERT_FALSE(pieces.empty());
        for (const SceneArtDrawer::Piece& piece : pieces) {
            // Transforming the origin by the model matrix leaves only its translation, which is
            // the place where the piece stands.
            const Vector3 at = piece.model.MultiplyPoint3x4(Vector3::Zero());
            float nearest = std::numeric_limits<float>::max();
            const TrackSection* closest = nullptr;
            // Looks through all sections for the nearest centre. The distance includes height, so
            // art far above the road also counts as far away.
            for (const TrackSection& section : track->sections) {
                const float d = (section.centre - at).Magnitude();
                if (d < nearest) {
                    nearest = d;
                    closest = &section;
                }
            }
            ASSERT_NE(closest, nullptr);
            // The limit grows with the width of the road: where halfWidth is 5 m, art may stand up
            // to 20 m from the nearest section centre.
            EXPECT_LT(nearest, 4.0f * closest->halfWidth) << "art far from the track";
            EXPECT_NEAR(at.y, closest->centre.y, 5.0f) << "art on the ground, not in the sky";
        }
        // Copied as a number because `pieces` is a reference to the drawer's own list and would
        // change along with it when the next frame runs.
        const std::size_t count = pieces.size();
        platform::engine::MainLoop::RunFrame(0.02);
        EXPECT_EQ(scene.ArtDrawer().Pieces().size(), count) << "each frame's batches replace the last frame's";
    }
    platform::engine::World::Reset();
}

// Keeps each motion-vector draw: where the part is now and where its "_PreviousM" puts it.
class MotionRecorder final : public platform::render::Renderer {
public:
    struct Draw {
        Vector3 now;
        Vector3 before;
    };
    void BeginFrame(int, int, std::shared_ptr<platform::render::RenderTarget>) override {}
    void SetViewport(const platform::render::PixelRect&) override {}
    void Clear(std::optional<platform::engine::Color>, bool) override {}
    // Hands back the target it was given and keeps no state; the test looks at nothing but the
    // mesh draws.
    std::shared_ptr<platform::render::RenderTarget> SwitchTarget(std::shared_ptr<platform::render::RenderTarget> target) override {
        return target;
    }
    void SetInvertCulling(bool) override {}
    void DrawBatch(const platform::render::Batch2D&) override {}
    platform::render::PixelImage ReadPixels() override { return {}; }
    void EndFrame() override {}
    using Renderer::DrawMesh;
    // Overriding one overload hides the others of that name, hence the using-declaration above.
    // Both positions are the part's origin, put through the current and the previous model matrix.
    void DrawMesh(const std::shared_ptr<const platform::render::Mesh>&, const platform::render::Material& material,
                  const platform::render::MaterialPropertySet*, const Matrix4x4& model, const Matrix4x4&) override {
        const auto previous = material.properties().find("_PreviousM");
        // A fatal failure leaves only this call, not the test: the draw goes unrecorded and the
        // missing property is never dereferenced.
        ASSERT_NE(previous, material.properties().end());
        draws.push_back({model.MultiplyPoint3x4(Vector3::Zero()), std::get<Matrix4x4>(previous->second).MultiplyPoint3x4(Vector3::Zero())});
    }
    std::vector<Draw> draws;
};

class RaceSceneMotionTest : public testing::RaceCarTest {};

// A car's visual follows its body between physics steps; its motion vectors must move with
// what is drawn, or a car the camera follows smears while it stands still on the screen.
TEST_F(RaceSceneMotionTest, ACarsMotionIsTheMotionOfItsVisual) {
    CarVisual::Register();
    const auto track = Track();
    ASSERT_TRUE(track);
    testing::RaceCarEnd end;
    PlayerCarController& car = end.AddCar(testing::CarKind::LocalOffline);
    auto* visual = platform::engine::Entity::Create("Visual")->AddComponent<CarVisual>();
    visual->Init(car, {}, false, nullptr);
    RaceScene scene(track);
    ICar* const cars[] = {&car};
    // Read once and used as the fixed reference for both runs. No physics step follows, so only
    // the visual moves.
    const Vector3 body = car.Body().localToWorldMatrix().MultiplyPoint3x4(Vector3::Zero());

    // Draws the motion of a visual taken from `from` to `to` metres ahead of the body.
    const auto motion = [&](float from, float to) {
        // Two captures play the part of two frames: the pose at `from` becomes the previous one
        // and the pose at `to` the current one.
        visual->transform()->SetPosition(body + Vector3(0.0f, 0.0f, from));
        scene.CapturePoses(cars);
        visual->transform()->SetPosition(body + Vector3(0.0f, 0.0f, to));
        scene.CapturePoses(cars);
        MotionRecorder recorder;
        // Identity matrices will do, since the recorder ignores the camera argument of DrawMesh
        // and keeps only model positions.
        scene.DrawMotionVectors(recorder, cars, Matrix4x4::Identity(), Matrix4x4::Identity());
        return recorder.draws;
    };
    const auto still = motion(0.0f, 0.0f);
    const auto moved = motion(1.0f, 1.5f);
    // Without a single draw the loop below would check nothing and the test would pass.
    ASSERT_FALSE(still.empty());
    // The two runs are compared index by index, which relies on the parts being drawn in the same
    // number and order.
    ASSERT_EQ(moved.size(), still.size());
    for (std::size_t i = 0; i < moved.size(); ++i) {
        EXPECT_NEAR((still[i].now - still[i].before).Magnitude(), 0.0f, 1e-4f);
        // The visual goes from 1.0 m to 1.5 m ahead, so each part's motion is 0.5 m along z.
        // Motion taken from the body would come out as 0.
        EXPECT_NEAR((moved[i].now - moved[i].before).z, 0.5f, 1e-3f) << "the visual moved half a metre; the body did not move";
        EXPECT_NEAR((moved[i].now - still[i].now).z, 1.5f, 1e-3f) << "each part sits where the visual is";
    }
}

}  // namespace
}  // namespace torvane
