/*
 * Checks that an animation moves its targets along their keys and raises each event in the frame
 * that reaches its time. The first test loads a panel from a template and plays it once; the
 * second builds looping animations in code. Time advances through MainLoop::RunFrame, and the
 * subscribed callbacks note what was raised. Frames of different lengths cover events that fall
 * inside a frame, on its end, and several times within one.
 */
#include "platform/ui/UiAnimation.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/engine/core/MainLoop.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/UiDrawFixture.h"
#include "platform/ui/UiTemplate.h"
#include "support/TempFolder.h"

namespace torvane::platform::ui {
namespace {

using testing::kBlack;
using testing::kGreen;

class UiAnimations : public testing::UiDrawing {
protected:
    // The root has no size and sits at the canvas's bottom left, so the panel's own position is
    // also its position in canvas pixels. The alpha track ends at 0.2 s, before the first picture
    // is taken, so the panel is fully opaque by then.
    void SetUp() override {
        UiDrawing::SetUp();
        std::filesystem::create_directories(folder.Path() / "ui");
        engine::Resources::SetDataFolder(folder.Path());
        // A green panel 100 wide at (20, 10) that unfolds upward from 0 to 80 high in 0.5 s.
        std::ofstream(folder.Path() / "ui" / "UnfoldingPanel.json") << R"({"name": "UnfoldingPanel",
          "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [0, 0]}},
                         {"type": "UiAnimation", "fields": {
                           "tracks": [{"target": "Panel", "property": "height", "keys": [[0, 0], [0.5, 80]]},
                                      {"target": "Panel", "property": "alpha", "keys": [[0, 0], [0.2, 1]]}],
                           "events": [{"time": 0.25, "name": "Half"}, {"time": 0.5, "name": "Unfolded"}]}}],
          "children": [{"name": "Panel", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                 "anchoredPosition": [20, 10], "sizeDelta": [100, 0]}},
            {"type": "Image", "fields": {"color": "#00FF00"}}]}]})";
    }
    // Lets go of the temporary data folder before the folder member is destroyed and the directory
    // goes with it.
    void TearDown() override {
        engine::Resources::SetDataFolder({});
        UiDrawing::TearDown();
    }

    torvane::testing::TempFolder folder;
};

TEST_F(UiAnimations, TracksDriveTheTreeAndEachEventFiresOnceAtItsTime) {
    std::string error;
    const auto layout = UiTemplate::Load("UnfoldingPanel", error);
    ASSERT_TRUE(layout) << error;
    const UiInstance instance = layout->Instantiate(&canvas->root());
    auto& animation = *instance.root()->GetComponent<UiAnimation>();
    std::vector<std::pair<std::string, int>> heard;
    int frame = 0;
    // Reads the outer frame counter by reference, so each event is stored with the number of the
    // frame that raised it. This is why the loops below must use that variable and not declare
    // their own.
    animation.onEvent.Subscribe([&](const std::string& name) { heard.emplace_back(name, frame); });
    int finished = 0;
    animation.onFinished.Subscribe([&] { ++finished; });
    EXPECT_TRUE(animation.isPlaying()) << "it plays when enabled";
    EXPECT_FLOAT_EQ(animation.passDuration(), 0.5f) << "the last key's or event's time";

    // Frames of 0.1 s: 0.1 0.2 0.3 (Half) 0.4 0.5 (Unfolded) 0.6 0.7.
    for (frame = 1; frame <= 3; ++frame) engine::MainLoop::RunFrame(0.1);
    // At 0.3 s the panel stands 48 high: y 10..58.
    ExpectPixels(Draw(), {{70, 50, kGreen, "unfolded part"}, {70, 65, kBlack, "not yet unfolded"}});
    // Continues from frame 4, where the first loop left the counter. Frames 6 and 7 lie past the
    // end and would show an event or a finish raised twice.
    for (; frame <= 7; ++frame) engine::MainLoop::RunFrame(0.1);

    const std::vector<std::pair<std::string, int>> expected = {{"Half", 3}, {"Unfolded", 5}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(animation.isPlaying());
    ExpectPixels(Draw(), {{70, 85, kGreen, "fully unfolded, held at its last value"}, {70, 95, kBlack, "above it"}});
}

TEST_F(UiAnimations, ALoopRaisesItsEventsOncePerPass) {
    auto* pulse = Place(canvas->root(), "Pulse", 0, 0, 10, 10).entity()->AddComponent<UiAnimation>();
    pulse->loop = true;
    pulse->duration = 0.4f;
    // The false makes the segments straight: at 0.1 s, halfway to the key at 0.2 s, the scale is 1
    // + 0.5 / 2 = 1.25.
    pulse->tracks.push_back({pulse->entity(), UiAnimation::Property::Scale, UiAnimation::Curve({{0, 1}, {0.2f, 1.5f}, {0.4f, 1}}, false)});
    pulse->events = {{0.0f, "Start"}, {0.2f, "Peak"}};
    pulse->Play();
    std::string heard;
    // Subscribes after Play and still hears Start, so an event at time 0 has to come from the
    // first frame and not from Play itself.
    pulse->onEvent.Subscribe([&](const std::string& name) { heard += name[0]; });

    engine::MainLoop::RunFrame(0.1);  // 0.1: Start
    EXPECT_NEAR(pulse->transform()->localScale().x, 1.25f, 1e-4f) << "halfway up the straight segment";
    engine::MainLoop::RunFrame(0.1);   // 0.2: Peak
    // This frame begins at 0.2, exactly where Peak was just raised, and must not raise it again:
    // an event belongs to the frame that ends on it.
    engine::MainLoop::RunFrame(0.3);   // 0.5: the second pass's Start at 0.4 (its time 0.1)
    engine::MainLoop::RunFrame(0.25);  // 0.75: Peak at 0.6
    EXPECT_EQ(heard, "SPSP");
    // 0.75 s in all, less one full pass of 0.4.
    EXPECT_NEAR(pulse->time(), 0.35f, 1e-4f);

    // A frame that spans three passes of a short flash raises its event in each.
    auto* flash = Place(canvas->root(), "Flash", 0, 0, 10, 10).entity()->AddComponent<UiAnimation>();
    flash->loop = true;
    flash->duration = 0.1f;
    // From 0 to 0.3 s the event falls at 0.05, 0.15 and 0.25.
    flash->events = {{0.05f, "Flash"}};
    flash->Play();
    int flashes = 0;
    flash->onEvent.Subscribe([&](const std::string&) { ++flashes; });
    // The pulse is still playing and adds to its string here too, so its checks have to stand
    // before this frame.
    engine::MainLoop::RunFrame(0.3);
    EXPECT_EQ(flashes, 3);
}

}  // namespace
}  // namespace torvane::platform::ui
