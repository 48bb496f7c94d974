/*
 * Draws small 2D batches and 3D scenes into offscreen targets and compares single pixels with
 * colours worked out by hand. The batch tests fill a Batch2D, look at how its quads were grouped
 * into commands, then draw it over black. The scene tests build cameras and mesh renderers in a
 * fresh world, or call DrawMesh directly, between BeginFrame and EndFrame, which returns the
 * picture. Other tests cover PNG reading and writing, the counting NullRenderer and index checks
 * in Mesh. Screen positions count y up from the bottom, whereas picture rows count down from the
 * top.
 */
#include "platform/render/GlRenderer.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/SceneRenderer.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"
#include "support/Offscreen.h"
#include "support/TempFolder.h"

namespace torvane::platform::render {
namespace {

using engine::Color32;
using engine::Vector2;
using engine::Vector3;
using testing::Describe;
using testing::Near;
using testing::ScreenPixel;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

// Corners run from bottom left counter-clockwise, and the whole texture is spread over the
// rectangle. A null texture makes a plain quad.
void AddRect(Batch2D& batch, float x, float y, float w, float h, Color32 color, const std::shared_ptr<const Texture>& texture = nullptr) {
    const Vector2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    batch.AddQuad(corners, {0, 0}, {1, 1}, color, texture);
}

// The batch drawn over black on an offscreen target of that size; empty without GL.
std::optional<PixelImage> DrawnOverBlack(const Batch2D& batch, int width, int height) {
    auto offscreen = testing::Offscreen::Make(width, height);
    // Without a target the result is empty, so the callers' ASSERT_TRUE(drawn) ends the test
    // before the picture is read.
    if (!offscreen) return std::nullopt;
    offscreen->BeginFrame();
    // The clear has to come between BeginFrame and the batch: the blended colours expected by the
    // tests are worked out over black.
    offscreen->renderer().Clear(engine::Color::Black(), true);
    offscreen->renderer().DrawBatch(batch);
    return offscreen->EndFrame();
}

TEST(GlRenderer, BatchDrawsInOrderBlendsAndClips) {
    Batch2D batch;
    AddRect(batch, 0, 0, 40, 30, kRed);
    AddRect(batch, 20, 10, 40, 30, kGreen);           // drawn later: on top of the red
    AddRect(batch, 50, 40, 14, 8, {0, 0, 255, 128});  // half-transparent blue over black
    // The clip holds for quads added from here on, so it begins a second command. The three quads
    // before it stay unclipped in the first.
    batch.SetClip(PixelRect{0, 0, 10, 10});
    AddRect(batch, 0, 0, 64, 48, kBlue);  // only the bottom-left 10x10 shows
    const auto drawn = DrawnOverBlack(batch, 64, 48);
    ASSERT_TRUE(drawn);
    const PixelImage& image = *drawn;

    struct Case {
        int x, y;
        Color32 expected;
    } cases[] = {
        {5, 5, kBlue},               // clipped quad inside its clip
        {15, 5, kRed},               // red only
        {30, 20, kGreen},            // overlap: the later quad wins
        {15, 25, kRed},              // red, left of the green
        {55, 20, kGreen},            // green only
        {5, 40, kBlack},             // nothing there; the clipped blue stopped at 10
        {56, 44, {0, 0, 128, 255}},  // blended blue
    };
    // The blended case works out as 255·128/255 = 128 blue, with nothing added by the black
    // beneath.
    for (const auto& c : cases) {
        const Color32 seen = ScreenPixel(image, c.x, c.y);
        EXPECT_TRUE(Near(seen, c.expected)) << "at " << c.x << "," << c.y << " saw " << Describe(seen) << " expected "
                                            << Describe(c.expected);
    }
    EXPECT_EQ(batch.commands().size(), 2u) << "the untextured quads share one run until the clip changes";
}

TEST(GlRenderer, PlainQuadsShareTheRunOfATextureWithAWhitePoint) {
    // Left column blue, right column white: the white point is the right column's middle.
    PixelImage pixels(2, 1);
    pixels.Set(0, 0, kBlue);
    pixels.Set(1, 0, {255, 255, 255, 255});
    auto atlas = std::make_shared<Texture>(pixels, Texture::Filter::Nearest);
    // Plain quads in this run sample this one point. White multiplied by the quad's own colour
    // leaves that colour as it is, so they need no command of their own.
    atlas->SetWhiteUv(Vector2(0.75f, 0.5f));
    Batch2D batch;
    AddRect(batch, 0, 0, 10, 10, kRed);  // plain before the texture: the run takes the texture on
    const Vector2 corners[4] = {{10, 0}, {20, 0}, {20, 10}, {10, 10}};
    batch.AddQuad(corners, {0, 0}, {0.5f, 1}, {255, 255, 255, 255}, atlas);  // samples the blue column
    AddRect(batch, 20, 0, 10, 10, kGreen);                                   // plain after it: joins the run
    // One command for three quads is the point of the test, and it also has to hold before front()
    // is read.
    ASSERT_EQ(batch.commands().size(), 1u);
    EXPECT_EQ(batch.commands().front().texture, atlas);
    const auto drawn = DrawnOverBlack(batch, 30, 10);
    ASSERT_TRUE(drawn);
    const PixelImage& image = *drawn;
    EXPECT_TRUE(Near(ScreenPixel(image, 5, 5), kRed)) << Describe(ScreenPixel(image, 5, 5));
    EXPECT_TRUE(Near(ScreenPixel(image, 15, 5), kBlue)) << Describe(ScreenPixel(image, 15, 5));
    EXPECT_TRUE(Near(ScreenPixel(image, 25, 5), kGreen)) << Describe(ScreenPixel(image, 25, 5));
}

// The flag belongs to a whole run, not to a quad, so one quad that needs blending decides for all
// the quads that share its command. Each case lists the flags in command order, which checks the
// grouping at the same time.
TEST(GlRenderer, RunsOfPlainFullAlphaColourAreOpaque) {
    PixelImage white(1, 1, {255, 255, 255, 255});
    // Both textures hold the same white pixel and the same white point. They differ only in the
    // filter, so a different grouping can come from nothing else.
    const auto nearest = std::make_shared<Texture>(white, Texture::Filter::Nearest);
    nearest->SetWhiteUv(Vector2(0.5f, 0.5f));
    const auto smooth = std::make_shared<Texture>(white, Texture::Filter::Smooth);
    smooth->SetWhiteUv(Vector2(0.5f, 0.5f));
    const auto material = std::make_shared<const Material>(Shader::Ui());
    struct Case {
        const char* what;
        std::function<void(Batch2D&)> add;
        std::vector<bool> opaque;  // per run
    } cases[] = {
        {"plain panels",
         [](Batch2D& b) {
             AddRect(b, 0, 0, 4, 4, kRed);
             AddRect(b, 4, 0, 4, 4, kGreen);
         },
         {true}},
        {"a translucent panel joins the run",
         [](Batch2D& b) {
             // The blue quad has alpha 128 and joins the red one's command, so the single flag
             // turns false for both.
             AddRect(b, 0, 0, 4, 4, kRed);
             AddRect(b, 0, 0, 4, 4, {0, 0, 255, 128});
         },
         {false}},
        {"a texture's run, also with a plain panel in its white point",
         [&](Batch2D& b) {
             // The plain green quad joins this run through the white point. The run counts as not
             // opaque although the texture's pixel and both colours have full alpha.
             AddRect(b, 0, 0, 4, 4, kRed, nearest);
             AddRect(b, 4, 0, 4, 4, kGreen);
         },
         {false}},
        {"a mipmapped texture keeps plain panels out of its run",
         [&](Batch2D& b) {
             // The last plain quad cannot go back to the first run, because the textured quad
             // between them must be drawn before it. That makes three runs, with the flags true,
             // false, true.
             AddRect(b, 0, 0, 4, 4, kRed);
             AddRect(b, 4, 0, 4, 4, kGreen, smooth);
             AddRect(b, 8, 0, 4, 4, kBlue);
         },
         {true, false, true}},
        {"a material of its own",
         [&](Batch2D& b) {
             // The material is set first because it applies to quads added afterwards. With it,
             // even a plain full-alpha quad is not counted as opaque.
             b.SetMaterial(material);
             AddRect(b, 0, 0, 4, 4, kRed);
         },
         {false}},
    };
    for (const Case& c : cases) {
        // A new batch for each case keeps clip, material and commands from carrying over.
        Batch2D batch;
        c.add(batch);
        std::vector<bool> opaque;
        for (const auto& command : batch.commands()) opaque.push_back(command.opaque);
        EXPECT_EQ(opaque, c.opaque) << c.what;
    }
}

TEST(GlRenderer, TranslucentRunsBlendAgainAfterAnOpaqueOne) {
    PixelImage white(1, 1, {255, 255, 255, 255});
    // No white point is set here, so the plain red quad cannot join the textured runs and the
    // batch keeps three commands.
    const auto texture = std::make_shared<Texture>(white, Texture::Filter::Nearest);
    Batch2D batch;
    AddRect(batch, 0, 0, 10, 10, {0, 0, 255, 128}, texture);   // blended over black
    AddRect(batch, 10, 0, 20, 10, kRed);                       // opaque run
    AddRect(batch, 20, 0, 10, 10, {0, 0, 255, 128}, texture);  // blended over the red
    ASSERT_EQ(batch.commands().size(), 3u);
    const auto drawn = DrawnOverBlack(batch, 30, 10);
    ASSERT_TRUE(drawn);
    const PixelImage& image = *drawn;
    // At x = 25 the half-transparent blue lies over red: red keeps 255·127/255 = 127 and blue
    // gives 128. Had blending stayed off after the opaque run, the blue there would be a full 255.
    const struct {
        int x;
        Color32 expected;
    } cases[] = {{5, {0, 0, 128, 255}}, {15, kRed}, {25, {127, 0, 128, 255}}};
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(ScreenPixel(image, c.x, 5), c.expected)) << "at " << c.x << " saw " << Describe(ScreenPixel(image, c.x, 5));
    }
}

TEST(GlRenderer, TextureRowsKeepTheirPlaceAndPngRoundTrips) {
    // Top row red, bottom row blue, as in the file.
    PixelImage pixels(2, 2);
    pixels.Set(0, 0, kRed);
    pixels.Set(1, 0, kRed);
    pixels.Set(0, 1, kBlue);
    pixels.Set(1, 1, kBlue);
    testing::TempFolder folder;
    std::string error;
    // The picture goes through a real file, so writer and decoder are tested together. PNG is
    // lossless, which is why the bytes can be compared for equality.
    ASSERT_TRUE(WritePng(folder.Path() / "two.png", pixels, error)) << error;
    std::ifstream in(folder.Path() / "two.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto texture = Texture::Decode(bytes.data(), bytes.size(), "two.png", error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->pixels().rgba, pixels.rgba);

    // The decoded pixels go into a new texture with the nearest filter. Two rows stretched over 32
    // pixels then stay pure red and pure blue, without a mixed band in between.
    const auto nearest = std::make_shared<Texture>(texture->pixels(), Texture::Filter::Nearest);
    Batch2D batch;
    AddRect(batch, 0, 0, 32, 32, {255, 255, 255, 255}, nearest);
    const auto drawn = DrawnOverBlack(batch, 32, 32);
    ASSERT_TRUE(drawn);
    const PixelImage& image = *drawn;
    EXPECT_TRUE(Near(ScreenPixel(image, 16, 28), kRed)) << "the picture's top is drawn at the top";
    EXPECT_TRUE(Near(ScreenPixel(image, 16, 4), kBlue));
    // Row 4 from the top is screen height 32 - 1 - 4 = 27, in the red half, while the line above
    // reads height 4 from the bottom and finds blue.
    EXPECT_TRUE(Near(image.At(16, 4), kRed)) << "read back top row first";
}

// Decoding, loading and writing report failure by their result and an error text rather than by
// throwing. The two reading errors must also name the picture concerned.
TEST(GlRenderer, RefusesPicturesItCannotRead) {
    std::string error;
    const std::uint8_t garbage[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(Texture::Decode(garbage, sizeof garbage, "broken.png", error));
    EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
    EXPECT_FALSE(Texture::Load("ui/no-such-picture.png", error));
    EXPECT_NE(error.find("no-such-picture"), std::string::npos) << error;
    // The folder does not exist, and WritePng is expected to fail rather than create it.
    EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", PixelImage(1, 1), error));
}

class SceneRendering : public testing::FreshWorld {};

TEST_F(SceneRendering, CamerasDrawMeshesWhereTheyProjectInDepthOrder) {
    auto offscreen = testing::Offscreen::Make(80, 60);
    ASSERT_TRUE(offscreen);
    auto* cameraObject = engine::Entity::Create("Main Camera");
    cameraObject->transform()->SetPosition({0, 0, -5});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = engine::Color::Black();
    // An overlay camera drawn after the main one, into the right half, clearing to blue.
    auto* overlayObject = engine::Entity::Create("Overlay Camera");
    overlayObject->transform()->SetPosition({0, 0, -5});
    auto* overlay = overlayObject->AddComponent<Camera>();
    // The higher depth makes this camera draw after the main one, so its blue clear ends up on
    // top.
    overlay->depth = 1;
    // The rectangle is in fractions of the target: from 0.75 with a width of 0.25, 80 pixels give
    // columns 60 to 79, where x = 78 is read below.
    overlay->rect = {0.75f, 0.0f, 0.25f, 1.0f};
    overlay->backgroundColor = engine::Color::Blue();

    auto* cube = engine::Entity::Create("Cube");
    cube->transform()->SetPosition({-1.0f, 0, 0});
    auto* meshRenderer = cube->AddComponent<MeshRenderer>();
    meshRenderer->mesh = Mesh::Cube();
    meshRenderer->material.SetColor(engine::Color::Red());

    offscreen->BeginFrame();
    // The result is the number of cameras drawn, not of meshes.
    EXPECT_EQ(RenderScene(offscreen->renderer()), 2);
    const PixelImage image = offscreen->EndFrame();

    // The expected place comes from the camera's own projection. At 5 m, half the 60 degree view
    // is 5·tan 30° = 2.89 m for 30 pixels, so one metre left of the centre is about 10 pixels:
    // near x = 29.6, y = 30. The z part is the distance ahead of the camera.
    const Vector3 centre = camera->WorldToScreenPoint({-1.0f, 0, 0}, 80, 60);
    EXPECT_NEAR(centre.z, 5.0f, 1e-4f);
    const Color32 atCube = ScreenPixel(image, static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_TRUE(Near(atCube, kRed)) << Describe(atCube) << " at " << centre.x << "," << centre.y;
    EXPECT_TRUE(Near(ScreenPixel(image, 2, 2), kBlack)) << "background around the cube";
    EXPECT_TRUE(Near(ScreenPixel(image, 78, 30), kBlue)) << "the overlay camera drew last in its own viewport";
    EXPECT_LT(centre.x, 40.0f) << "the cube left of the centre is drawn on the left";
}

TEST_F(SceneRendering, RenderersDrawInTheOrderTheirObjectsWereMadeWhileActive) {
    auto offscreen = testing::Offscreen::Make(16, 16);
    ASSERT_TRUE(offscreen);
    auto* cameraObject = engine::Entity::Create("Camera");
    cameraObject->transform()->SetPosition({0, 0, -5});
    cameraObject->AddComponent<Camera>()->backgroundColor = engine::Color::Black();
    // Two quads at one depth: the one drawn later covers the other. The later object's
    // renderer is added first.
    engine::Entity* earlier = engine::Entity::Create("Earlier");
    engine::Entity* later = engine::Entity::Create("Later");
    const auto quad = [](engine::Entity* object, engine::Color colour) {
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->mesh = Mesh::Quad(4.0f, 4.0f);
        renderer->material.SetColor(colour);
    };
    // Red goes to the later object although its renderer is added first. If drawing followed the
    // order in which components were added, green would end up on top.
    quad(later, engine::Color::Red());
    quad(earlier, engine::Color::Green());
    // Each call draws a complete frame again, so the second reading shows the scene after the
    // change and nothing left from the first.
    const auto centre = [&] {
        offscreen->BeginFrame();
        RenderScene(offscreen->renderer());
        return ScreenPixel(offscreen->EndFrame(), 8, 8);
    };
    const Color32 both = centre();
    EXPECT_TRUE(Near(both, kRed)) << "the later object draws last: " << Describe(both);
    later->SetActive(false);
    const Color32 one = centre();
    EXPECT_TRUE(Near(one, kGreen)) << "an inactive object draws nothing: " << Describe(one);
}

TEST_F(SceneRendering, BrokenShaderIsReportedOnceAndSkipped) {
    auto offscreen = testing::Offscreen::Make(16, 16);
    ASSERT_TRUE(offscreen);
    // The capture has to exist before the first draw, since that is when the shader is compiled
    // and the error logged.
    testing::LogCapture log;
    Material material(
        std::make_shared<Shader>("Broken", "#version 330 core\nvoid main() { nonsense }", "#version 330 core\nvoid main() {}"));
    const auto mesh = Mesh::Quad();
    // The second frame is what tests "once": a renderer that forgot the failure would try again
    // and log a second error. Both draws must also return normally, so one bad shader does not
    // stop a frame.
    for (int frame = 0; frame < 2; ++frame) {
        offscreen->BeginFrame();
        offscreen->renderer().Clear(engine::Color::Black(), true);
        offscreen->renderer().DrawMesh(mesh, material, {}, {});
        offscreen->EndFrame();
    }
    EXPECT_EQ(log.Lines(engine::LogType::Error).size(), 1u) << log.Everything();
    EXPECT_TRUE(log.Contains("Broken"));
}

TEST_F(SceneRendering, OpaqueMaterialsWriteTheirColourAndOthersBlendByAlpha) {
    auto offscreen = testing::Offscreen::Make(16, 16);
    ASSERT_TRUE(offscreen);
    // Half-clear red over green: blended it is half of each (alpha 0.5·0.5 + 1·0.5), opaque it
    // is red with the shader's own alpha.
    const std::pair<bool, Color32> cases[] = {{false, Color32(128, 128, 0, 191)}, {true, Color32(255, 0, 0, 128)}};
    for (const auto& [opaque, expected] : cases) {
        Material material(Shader::Unlit());
        material.SetColor(engine::Color(1.0f, 0.0f, 0.0f, 0.5f));
        material.opaque = opaque;
        offscreen->BeginFrame();
        offscreen->renderer().Clear(engine::Color::Green(), true);
        // No camera is involved. The empty transforms leave the quad around the middle of the
        // target, where (8, 8) is read.
        offscreen->renderer().DrawMesh(Mesh::Quad(), material, {}, {});
        const Color32 centre = ScreenPixel(offscreen->EndFrame(), 8, 8);
        EXPECT_TRUE(Near(centre, expected)) << (opaque ? "opaque: " : "blended: ") << Describe(centre);
    }
}

TEST_F(SceneRendering, CullingDropsOnlyFacesTurnedAwayAlsoInAMirror) {
    auto offscreen = testing::Offscreen::Make(16, 16);
    ASSERT_TRUE(offscreen);
    // A camera at z = -5 looking along +z; the quad faces -z, toward it, unless turned.
    auto* cameraObject = engine::Entity::Create("Camera");
    cameraObject->transform()->SetPosition({0, 0, -5});
    const Camera& camera = *cameraObject->AddComponent<Camera>();
    const engine::Matrix4x4 viewProjection = camera.ProjectionMatrix(1.0f) * camera.worldToCameraMatrix();
    // The scale stands on the right, so the world is flipped in x before the camera sees it. That
    // reverses the winding of each triangle on screen, and without inverted culling the wrong
    // faces would be dropped.
    const engine::Matrix4x4 mirrored = viewProjection * engine::Matrix4x4::Scale({-1, 1, 1});
    struct Case {
        const char* name;
        float turn;
        bool mirror;
        bool drawn;
    };
    const Case cases[] = {
        {"facing the camera", 0.0f, false, true},
        {"turned away", 180.0f, false, false},
        {"facing it in a mirror", 0.0f, true, true},
        {"turned away in a mirror", 180.0f, true, false},
    };
    Material material(Shader::Unlit());
    material.SetColor(engine::Color::Red());
    material.cullBackFaces = true;
    for (const Case& c : cases) {
        offscreen->BeginFrame();
        offscreen->renderer().Clear(engine::Color::Black(), true);
        // Set in both directions on each pass, so that a case does not depend on what the one
        // before it left in the renderer.
        offscreen->renderer().SetInvertCulling(c.mirror);
        // The scale is applied before the turn. Enlarged four times, the quad covers the centre
        // pixel, and a turn of 180 degrees about y shows its back to the camera.
        const auto model = engine::Matrix4x4::Rotate(engine::Quaternion::Euler(0, c.turn, 0)) * engine::Matrix4x4::Scale({4, 4, 1});
        offscreen->renderer().DrawMesh(Mesh::Quad(), material, nullptr, model, c.mirror ? mirrored : viewProjection);
        // The 2D batch after a culled draw is drawn whatever its winding.
        Batch2D batch;
        AddRect(batch, 0, 0, 2, 2, kGreen);
        offscreen->renderer().DrawBatch(batch);
        const PixelImage image = offscreen->EndFrame();
        const Color32 centre = ScreenPixel(image, 8, 8);
        EXPECT_TRUE(Near(centre, c.drawn ? kRed : kBlack)) << c.name << ": " << Describe(centre);
        EXPECT_TRUE(Near(ScreenPixel(image, 0, 0), kGreen)) << c.name << ": the batch";
    }
}

// NullRenderer needs no GL, so this checks what the scene code asks for: three cubes exist, one is
// inactive and one is out of view, which leaves a single mesh draw.
TEST_F(SceneRendering, NullRendererCountsWhatTheSceneAsks) {
    auto* cameraObject = engine::Entity::Create("Camera");
    cameraObject->AddComponent<Camera>();
    auto* hidden = engine::Entity::Create("Hidden");
    hidden->AddComponent<MeshRenderer>()->mesh = Mesh::Cube();
    hidden->SetActive(false);
    // The cube is at the origin together with the camera. It reaches from z = -0.5 to 0.5, past
    // the near plane at 0.3, so culling keeps it.
    engine::Entity::Create("Shown")->AddComponent<MeshRenderer>()->mesh = Mesh::Cube();
    // Behind the camera, which looks along +z: out of its view.
    auto* behind = engine::Entity::Create("Behind");
    behind->transform()->SetPosition({0, 0, -10});
    behind->AddComponent<MeshRenderer>()->mesh = Mesh::Cube();
    NullRenderer renderer;
    renderer.BeginFrame(320, 200);
    EXPECT_EQ(RenderScene(renderer), 1);
    Batch2D batch;
    AddRect(batch, 0, 0, 1, 1, kRed);
    renderer.DrawBatch(batch);
    EXPECT_EQ(renderer.counts().meshes, 1);
    // Six faces of two triangles each make 12.
    EXPECT_EQ(renderer.counts().meshTriangles, 12u) << "the shown cube's";
    // The single clear is the camera's own, since the test asks for none.
    EXPECT_EQ(renderer.counts().clears, 1);
    EXPECT_EQ(renderer.counts().batchTriangles, 2u);
    EXPECT_EQ(renderer.ReadPixels().width, 320);
}

TEST(Mesh, RefusesIndicesPastItsVertices) {
    testing::LogCapture log;
    Mesh mesh("Triangle");
    // The positions come first because indices are checked against the number of vertices: with
    // three of them, 0 to 2 are valid and 3 is one too many.
    mesh.SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(mesh.SetIndices({0, 1, 2}));
    EXPECT_FALSE(mesh.SetIndices({0, 1, 3}));
    EXPECT_EQ(mesh.indices().size(), 3u) << "the last good list stays";
    EXPECT_TRUE(log.Contains("Triangle"));
}

}  // namespace
}  // namespace torvane::platform::render
