/*
 * Checks how a scene's JSON description becomes the post-processing of a frame. FromJson or Load
 * reads the description, Evaluate merges its layers for a camera role into a stack of components,
 * and Render runs the effects around a callback that draws the scene. The tests follow that path:
 * which layer wins, what happens to bad values, whether the track scenes read without warnings,
 * and in which order the passes are recorded.
 */
#include "presentation/scene/ScenePostStack.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/core/Entity.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/post/PostStackSettings.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

namespace render = platform::render;
using nlohmann::json;

// The higher priority is listed first, so reading the volumes in file order would let intensity 2
// win over 3. The volume with priority 2 leaves out "on", which shows that merging goes value by
// value: the bloom is switched on by one volume and gets its intensity from the other.
const json kScene = json::parse(R"({
  "fogColor": [0.5, 0.6, 0.7, 1],
  "volumes": [
    {"priority": 2, "components": {"BloomDual": {"intensity": 3}}},
    {"priority": 1, "components": {"BloomDual": {"on": true, "intensity": 2, "levels": 9}, "HeightFog": {"on": true}}}
  ],
  "cameras": {
    "preview": {"DepthOfField": {"on": true, "focusDist": 7}},
    "race": {"MotionBlur": {"on": true, "intensity": 0.4}}
  },
  "quality": {"low": {"MotionBlur": {"on": false}, "HeightFog": {"on": false}}}
})");

using ScenePostStackTest = testing::FreshWorld;

TEST_F(ScenePostStackTest, LaterPriorityThenTheCameraRoleThenQualityThenTheCommandLine) {
    struct Case {
        const char* name;
        // A quality name, then an optional list of allowed effects. No list allows them all. A
        // list only takes away: with bloom alone allowed, the preview role loses its fog and depth
        // of field.
        ScenePostStack::Options options;
        const char* role;
        std::vector<std::string> active;
    } cases[] = {
        {"race, high", {}, "race", {"HeightFog", "BloomDual", "MotionBlur"}},
        {"preview adds depth of field", {}, "preview", {"HeightFog", "DepthOfField", "BloomDual"}},
        {"race end: the volumes only", {}, "raceEnd", {"HeightFog", "BloomDual"}},
        {"low quality drops fog and blur", {"low", std::nullopt}, "race", {"BloomDual"}},
        {"the command line allows bloom only", {"high", std::vector<std::string>{"BloomDual"}}, "preview", {"BloomDual"}},
        {"an unknown role sees the volumes", {}, "garage", {"HeightFog", "BloomDual"}},
    };
    for (const Case& c : cases) {
        auto look = ScenePostStack::FromJson(kScene, "test", c.options);
        const render::VolumeStack& stack = look->Evaluate(c.role);
        std::vector<std::string> active;
        // Names are collected in the stack's own order, so comparing the vectors checks the order
        // of the effects as well as which are active.
        for (const auto& component : stack.components().components()) {
            if (component->IsActive()) active.emplace_back(component->name());
        }
        EXPECT_EQ(active, c.active) << c.name;
        EXPECT_EQ(stack.Get<render::BloomDual>()->intensity.value(), 3.0f) << "the higher priority wins";
        // The file asks for 9 levels and gets 6. Only the volume with priority 1 sets this value,
        // so it survives beneath the other one.
        EXPECT_EQ(stack.Get<render::BloomDual>()->levels.value(), 6) << "held to the range";
    }
    auto look = ScenePostStack::FromJson(kScene, "test", {});
    EXPECT_EQ(look->Evaluate("preview").Get<render::DepthOfField>()->focusDist.value(), 7.0f);
    EXPECT_EQ(look->fogColor().g, 0.6f);
}

TEST_F(ScenePostStackTest, AuthoringProblemsAreWarningsAndTheRestIsRead) {
    // Capturing has to start before the JSON is read, because the warnings are logged during
    // FromJson.
    testing::LogCapture log;
    const json scene = json::parse(R"({
      "fogColor": [1, 2],
      "volumes": [{"components": {"Glow": {"on": true}, "BloomDual": {"on": true, "intensity": "lots", "colour": 1, "threshold": 1.5}}}]
    })");
    auto look = ScenePostStack::FromJson(scene, "Broken/Volumes.json", {});
    const auto warnings = log.Lines(platform::engine::LogType::Warning);
    // Four mistakes, four warnings: a colour of two numbers, an unknown component, text where a
    // number belongs, and an unknown parameter. The threshold in the same component is valid and
    // must be kept.
    EXPECT_EQ(warnings.size(), 4u) << "fog colour, Glow, intensity, colour";
    for (const auto& line : warnings) EXPECT_NE(line.find("Broken/Volumes.json"), std::string::npos) << line;
    const auto* bloom = look->Evaluate("race").Get<render::BloomDual>();
    EXPECT_TRUE(bloom->IsActive());
    EXPECT_EQ(bloom->threshold.value(), 1.5f);
    // The unreadable intensity leaves the parameter at 1, the value it has when nothing sets it.
    EXPECT_EQ(bloom->intensity.value(), 1.0f);
}

TEST_F(ScenePostStackTest, EveryTrackSceneReadsItsVolumesCleanly) {
    for (const char* track : {"AcademyLoop", "CanyonDash", "CanyonRun", "HarbourLoop", "NeonDocks", "Playground", "PracticeRing",
                              "QuaysideLoop", "SaltFlats", "TrainingGround"}) {
        // A new capture for each track, so that a warning counts against the scene that caused it.
        testing::LogCapture log;
        auto look = ScenePostStack::Load(std::string("TrackScenes/") + track, {});
        EXPECT_TRUE(log.Lines(platform::engine::LogType::Warning).empty()) << track;
        EXPECT_TRUE(look->Evaluate("race").Get<render::BloomDual>()->IsActive()) << track << ": the file was read";
        EXPECT_TRUE(look->Evaluate("preview").Get<render::DepthOfField>()->IsActive()) << track;
    }
}

TEST_F(ScenePostStackTest, WithoutGlTheFrameRecordsItsPasses) {
    auto look = ScenePostStack::FromJson(kScene, "test", {});
    auto* camera = platform::engine::Entity::Create("view")->AddComponent<render::Camera>();
    render::NullRenderer renderer;
    // The frame size matters to the last check, which looks for a temporary target of 320x180 in
    // the log.
    renderer.BeginFrame(320, 180);
    int drawn = 0;
    look->Render(renderer, *camera, "race", [&](render::Renderer&, const render::Camera&, const platform::engine::Matrix4x4&) { ++drawn; });
    renderer.EndFrame();
    EXPECT_EQ(drawn, 1);
    const auto& recording = look->recording();
    EXPECT_TRUE(recording.liveTemporaries().empty()) << recording.Log();
    EXPECT_TRUE(recording.feedbackBlits().empty()) << recording.Log();
    const std::string log = recording.Log();
    const auto fog = log.find("[HeightFog]");
    const auto bloom = log.find("[BloomDual]");
    const auto blur = log.find("[Render Motion Blur]");
    // One assertion covers all four searches. A missing pass gives npos, the largest value there
    // is; once blur is known to be found, each strict comparison below fails if the earlier pass
    // is absent.
    ASSERT_NE(blur, std::string::npos) << log;
    EXPECT_LT(log.find("[Render Motion Vectors]"), fog);
    EXPECT_LT(fog, bloom);
    EXPECT_LT(bloom, blur);
    EXPECT_NE(log.find("GetTemporaryRT _MainTex0 320x180"), std::string::npos) << log;
}

}  // namespace
}  // namespace torvane
