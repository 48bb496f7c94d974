/*
 * Builds the podium and garage menu scenes and checks that the post effects listed for them really
 * run. Scenes holds the table both tests walk, and Build turns an entry into a fresh world with
 * one camera and its stage. The first test draws with a null renderer and reads the recorded frame
 * log; the second draws real pictures offscreen and compares each choice of effects with a picture
 * that has none.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/SceneRenderer.h"
#include "presentation/scene/ScenePostStackCamera.h"
#include "screens/garage/GarageCarSetupController.h"
#include "screens/race/Podium.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"
#include "support/Offscreen.h"

namespace torvane {
namespace {

namespace render = platform::render;
using platform::engine::Color;
using platform::engine::Entity;

// A menu scene as the shell registers it: one camera and the stage built on it, with the
// effects its Volumes.json turns on, in the stack's order.
struct MenuScene {
    const char* name;
    Color background;
    std::function<void(render::Camera&)> build;
    // Each name must equal the section name in the frame log, where it appears in square brackets,
    // and the name used in the effect options.
    std::vector<std::string> effects;
};

// HeightFog is listed for the podium alone, so in the picture test it must change the podium and
// leave the garage exactly as it was.
const std::vector<MenuScene>& Scenes() {
    static const std::vector<MenuScene> scenes = {
        {"Podium",
         Color(0.22f, 0.18f, 0.1f, 1.0f),
         [](render::Camera& camera) {
             auto& podium = screens::Podium::Build(*camera.transform());
             for (auto* place : podium.CarsOrderedPosition()) screens::Podium::CreateCarVisual(*place, Color(0.9f, 0.3f, 0.15f, 1.0f));
         },
         {"Occlusion", "HeightFog", "DepthOfField", "BloomDual"}},
        {"Garage",
         Color(0.16f, 0.2f, 0.27f, 1.0f),
         [](render::Camera& camera) {
             auto& stage = screens::GarageCarSetupController::Build(camera);
             screens::Podium::CreateCarVisual(*stage.GetCarPivot(), Color(0.2f, 0.6f, 0.35f, 1.0f));
         },
         {"Occlusion", "DepthOfField", "BloomDual"}},
    };
    return scenes;
}

class MenuSceneLookTest : public testing::FreshWorld {
protected:
    // DefaultOptions is shared by the whole process; without this reset the last test's choice of
    // effects would reach later tests.
    void TearDown() override {
        ScenePostStackCamera::DefaultOptions() = {};
        testing::FreshWorld::TearDown();
    }

    // The order matters. The reset removes the previous scene's camera, which would otherwise be
    // drawn too, and the options are set before scene.build because the build is what puts the
    // ScenePostStackCamera on the camera. The result is null if it did not, so callers assert on
    // it.
    static ScenePostStackCamera* Build(const MenuScene& scene, ScenePostStack::Options options) {
        platform::engine::World::Reset();
        ScenePostStackCamera::DefaultOptions() = std::move(options);
        auto* camera = Entity::Create(std::string(scene.name) + "Camera")->AddComponent<render::Camera>();
        camera->backgroundColor = scene.background;
        scene.build(*camera);
        return camera->GetComponent<ScenePostStackCamera>();
    }
};

TEST_F(MenuSceneLookTest, ThePodiumAndTheGarageDrawThroughTheirScenesEffects) {
    for (const MenuScene& scene : Scenes()) {
        // Opened before Build, since that is when the scene's volumes are read.
        testing::LogCapture log;
        auto* look = Build(scene, {});
        ASSERT_NE(look, nullptr) << scene.name;
        EXPECT_TRUE(log.Lines(platform::engine::LogType::Warning).empty()) << scene.name << ": its Volumes.json reads cleanly";
        render::NullRenderer renderer;
        renderer.BeginFrame(320, 180);
        EXPECT_EQ(render::RenderScene(renderer), 1);
        renderer.EndFrame();
        const auto& recording = look->look()->recording();
        const std::string frame = recording.Log();
        std::size_t last = 0;
        for (const std::string& effect : scene.effects) {
            // Each search starts from the top of the log, so comparing with the previous position
            // is what proves the order: for the garage, Occlusion, then DepthOfField, then
            // BloomDual.
            const auto at = frame.find("[" + effect + "]");
            ASSERT_NE(at, std::string::npos) << scene.name << " runs " << effect << "\n" << frame;
            EXPECT_GE(at, last) << scene.name << ": " << effect << " in the stack's order";
            last = at;
        }
        EXPECT_EQ(frame.find("[Render Motion Blur]"), std::string::npos) << scene.name << ": a still stage has no motion blur";
        // Temporary targets taken during the frame must all be given back by its end.
        EXPECT_TRUE(recording.liveTemporaries().empty()) << frame;
    }
}

// With TORVANE_SCREENSHOT_DIR set, each picture goes to DIR/MenuScenes/<scene>.<effects>.png.
TEST_F(MenuSceneLookTest, OnGlEachEffectOfTheSceneChangesItsPicture) {
    const char* folder = std::getenv("TORVANE_SCREENSHOT_DIR");
    // No value means no restriction, so the scene's whole stack runs; an empty list means no
    // effect at all. "none" must stay first, because the later pictures are compared with it.
    const std::vector<std::pair<std::string, std::optional<std::vector<std::string>>>> choices = {
        {"none", std::vector<std::string>{}},
        {"all", std::nullopt},
        {"Occlusion", std::vector<std::string>{"Occlusion"}},
        {"HeightFog", std::vector<std::string>{"HeightFog"}},
        {"DepthOfField", std::vector<std::string>{"DepthOfField"}},
        {"BloomDual", std::vector<std::string>{"BloomDual"}},
    };
    for (const MenuScene& scene : Scenes()) {
        render::PixelImage plain;
        for (const auto& [name, effects] : choices) {
            auto offscreen = testing::Offscreen::Make(320, 180);
            ASSERT_TRUE(offscreen);
            ASSERT_NE(Build(scene, {"high", effects, false}), nullptr);
            offscreen->BeginFrame();
            render::RenderScene(offscreen->renderer());
            const render::PixelImage image = offscreen->EndFrame();
            // The variable may be unset, which gives null, or set to an empty string; neither
            // writes a picture.
            if (folder && *folder) {
                const auto path = std::filesystem::path(folder) / "MenuScenes" / (std::string(scene.name) + "." + name + ".png");
                std::filesystem::create_directories(path.parent_path());
                std::string error;
                EXPECT_TRUE(render::WritePng(path, image, error)) << error;
            }
            if (name == "none") {
                plain = image;
                continue;
            }
            // front() has an element here, because the empty list of "none" has already left the
            // loop. HeightFog on the garage gives false, and its picture must then match the plain
            // one byte for byte.
            const bool on = !effects || std::find(scene.effects.begin(), scene.effects.end(), effects->front()) != scene.effects.end();
            EXPECT_EQ(image.rgba != plain.rgba, on) << scene.name << " with " << name;
        }
    }
}

}  // namespace
}  // namespace torvane
