/*
 * Checks the component that hands a renderer its object's earlier world matrix, and the motion
 * vector pass that uses it. Each frame publishes a matrix and enabling or disabling sets a flag,
 * both as named properties in the renderer's property set. The first test reads these properties
 * directly; the second draws offscreen and reads the resulting motion from one pixel. Positions
 * have to be set before RunFrame, as that is when they are captured.
 */
#include "platform/render/DynamicObjectMotionVector.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/SceneRenderer.h"
#include "support/FreshWorld.h"
#include "support/Offscreen.h"

namespace torvane::platform::render {
namespace {

using engine::Matrix4x4;
using engine::Vector3;

using DynamicObjectMotionVectorTest = testing::FreshWorld;

// A missing property reads as identity, not zero, so the first frame's check for the zero matrix
// fails if nothing was published. A property of another type makes std::get throw.
Matrix4x4 MatrixOf(const MeshRenderer& renderer, const char* name) {
    const auto& properties = renderer.propertySet().properties();
    const auto found = properties.find(name);
    return found == properties.end() ? Matrix4x4::Identity() : std::get<Matrix4x4>(found->second);
}

// The fallback of -1 is neither flag value, so a missing flag cannot pass for on or off.
float FloatOf(const MeshRenderer& renderer, const char* name) {
    const auto& properties = renderer.propertySet().properties();
    const auto found = properties.find(name);
    return found == properties.end() ? -1.0f : std::get<float>(found->second);
}

TEST_F(DynamicObjectMotionVectorTest, PublishesTheMatrixCapturedTwoStepsEarlierAndItsFlag) {
    engine::Entity* object = engine::Entity::Create("mover");
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Cube();
    auto* vectors = object->AddComponent<DynamicObjectMotionVector>();
    EXPECT_EQ(FloatOf(*renderer, DynamicObjectMotionVector::HasWorldMatrixName), 1.0f) << "set when enabled";
    // Where the object stands during each frame, and the matrix that frame publishes.
    struct Step {
        float x;
        std::optional<float> published;  // none: the all-zero matrix
    } steps[] = {{0.0f, std::nullopt}, {1.0f, 0.0f}, {2.0f, 0.0f}, {3.0f, 1.0f}, {3.0f, 2.0f}};
    for (const Step& step : steps) {
        object->transform()->SetPosition({step.x, 0.0f, 0.0f});
        engine::MainLoop::RunFrame(1.0 / 60.0);
        const Matrix4x4 published = MatrixOf(*renderer, DynamicObjectMotionVector::PreviousMatrixName);
        if (step.published) {
            EXPECT_EQ(published, Matrix4x4::Translate({*step.published, 0.0f, 0.0f})) << "at x " << step.x;
        } else {
            EXPECT_EQ(published, Matrix4x4::Zero()) << "the first frame";
        }
    }
    // The flag follows the switch at once; no frame runs between these calls and the checks.
    vectors->SetEnabled(false);
    EXPECT_EQ(FloatOf(*renderer, DynamicObjectMotionVector::HasWorldMatrixName), 0.0f);
    vectors->SetEnabled(true);
    EXPECT_EQ(FloatOf(*renderer, DynamicObjectMotionVector::HasWorldMatrixName), 1.0f);
}

TEST_F(DynamicObjectMotionVectorTest, OnlyAnObjectWithAPreviousMatrixAddsItsOwnMotion) {
    auto offscreen = testing::Offscreen::Make(64, 64);
    ASSERT_TRUE(offscreen);
    engine::Entity* object = engine::Entity::Create("mover");
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Quad(20.0f, 20.0f);
    auto* vectors = object->AddComponent<DynamicObjectMotionVector>();
    // Three frames are needed because of the two-frame lag: the third publishes the matrix
    // captured in this first one.
    object->transform()->SetPosition({-1.0f, 0.0f, 0.0f});
    engine::MainLoop::RunFrame(1.0 / 60.0);
    object->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    engine::MainLoop::RunFrame(1.0 / 60.0);
    engine::MainLoop::RunFrame(1.0 / 60.0);  // publishes x = -1 now that the object stands at 0
    // A camera 10 m in front, looking at the quad; the same matrix last frame.
    Matrix4x4 projection = Matrix4x4::Zero();
    // With m32 at -1, w equals the distance of 10. The quad reaches 10 to each side and so just
    // fills the view, covering the centre pixel. A move of 1 becomes 0.1 in clip space after the
    // division, about 3 of the 64 pixels.
    projection.m00 = projection.m11 = 1.0f;
    projection.m22 = -1.0f;
    projection.m23 = -0.2f;
    projection.m32 = -1.0f;
    const Matrix4x4 viewProjection = projection * Matrix4x4::Translate({0.0f, 0.0f, -10.0f});
    const auto motionAtCentre = [&] {
        offscreen->BeginFrame();
        offscreen->renderer().Clear(engine::Color::Black(), true);
        // Passing one matrix as both current and previous view removes camera motion, so whatever
        // is measured comes from the object.
        DrawMotionVectorRenderers(offscreen->renderer(), viewProjection, viewProjection);
        const PixelImage image = offscreen->EndFrame();
        return testing::ScreenPixel(image, 32, 32).r;
    };
    EXPECT_GT(motionAtCentre(), 5) << "moved 1 m to the right since its published matrix";
    vectors->SetEnabled(false);
    EXPECT_EQ(motionAtCentre(), 0) << "with the flag off it moves with the world alone; and it is not drawn while disabled";
    vectors->SetEnabled(true);
    // Has to follow SetEnabled(true), which sets the flag back to 1. The component is now enabled,
    // so this case tests the flag alone.
    renderer->EditPropertySet().SetFloat(DynamicObjectMotionVector::HasWorldMatrixName, 0.0f);
    EXPECT_EQ(motionAtCentre(), 0) << "flag 0: no motion of its own";
}

}  // namespace
}  // namespace torvane::platform::render
