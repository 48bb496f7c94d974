/*
 * Runs the sample game as a whole, fed with key releases and observed through its navigator,
 * pop-up manager, view pool and rendered pixels. Constructing the initializer already presents
 * state 0; S opens an alert over it and Backspace closes the topmost pop-up. The pool holds two
 * alert views, so a third alert needs one from outside, and the first test counts both kinds. The
 * second compares pixels before, during and after an alert.
 */
#include "views/sample/SampleGame.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/Canvas.h"
#include "support/FreshWorld.h"
#include "support/Offscreen.h"

namespace torvane::views::sample {
namespace {

using platform::engine::Color;
using platform::engine::Color32;
using torvane::testing::Describe;
using torvane::testing::ScreenPixel;

class Sample : public torvane::testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
        canvas = platform::ui::Canvas::Create(kWidth, kHeight);
        sample = std::make_unique<TestInitializer>(&canvas->root());
    }
    void TearDown() override {
        // The sample goes first, while the data folder and the world it was built in are still in
        // place.
        sample.reset();
        platform::engine::Resources::SetDataFolder({});
        FreshWorld::TearDown();
    }
    // Counts pool entries, so an alert outside the pool is missed here; ActiveAlerts includes it,
    // because it searches the view objects themselves.
    int AlertsInUse() const {
        int used = 0;
        // The conditional binds more loosely than == and &&, so both conditions together decide
        // whether 1 is added.
        for (const auto& entry : sample->loader().pool()) used += entry.ViewName == "AlertPopupView" && entry.InUse ? 1 : 0;
        return used;
    }
    int ActiveAlerts() const {
        int active = 0;
        for (auto* view : platform::engine::Object::FindAllOfType<AlertPopupView>()) active += view->entity()->activeInHierarchy() ? 1 : 0;
        return active;
    }

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;
    platform::ui::Canvas* canvas = nullptr;
    std::unique_ptr<TestInitializer> sample;
};

TEST_F(Sample, ThreeAlertsOutgrowThePoolOfTwoAndBackspaceClosesThemTopFirst) {
    EXPECT_EQ(sample->navigator().CurrentState(), 0);
    EXPECT_TRUE(sample->navigator().State().Active());
    sample->OnKeyReleased("Backspace");
    EXPECT_FALSE(sample->popUpManager().IsShowing()) << "nothing to close";

    for (int i = 0; i < 3; ++i) sample->OnKeyReleased("S");
    EXPECT_EQ(sample->popUpManager().Count(), 3u);
    EXPECT_EQ(AlertsInUse(), 2);
    EXPECT_EQ(ActiveAlerts(), 3) << "the third alert is a copy made outside the pool";

    // Closes the third alert, the one outside the pool, which is why both pool entries stay in
    // use.
    sample->OnKeyReleased("Backspace");
    platform::engine::MainLoop::RunFrame(0.016);
    EXPECT_EQ(platform::engine::Object::FindAllOfType<AlertPopupView>(true).size(), 2u) << "the unpooled alert is destroyed";
    EXPECT_EQ(AlertsInUse(), 2);
    sample->OnKeyReleased("Backspace");
    sample->OnKeyReleased("Backspace");
    EXPECT_EQ(AlertsInUse(), 0);
    EXPECT_EQ(ActiveAlerts(), 0);
}

TEST_F(Sample, AnAlertDrawsOverTheHubAndDimsItsEdges) {
    auto offscreen = torvane::testing::Offscreen::Make(kWidth, kHeight);
    ASSERT_TRUE(offscreen);
    // Renders without running the main loop, so whatever a key changes must be visible straight
    // away.
    const auto draw = [&] {
        offscreen->BeginFrame();
        offscreen->renderer().Clear(Color::Black(), true);
        canvas->Render(offscreen->renderer());
        return offscreen->EndFrame();
    };
    const auto hub = draw();
    const Color32 background = ScreenPixel(hub, 20, 20);
    EXPECT_TRUE(torvane::testing::Near(background, Color32{0x10, 0x18, 0x20, 255})) << Describe(background);
    // y counts from the bottom, so 360 - 5 = 355 lies in the header along the top edge.
    const Color32 header = ScreenPixel(hub, 5, kHeight - 5);
    EXPECT_TRUE(torvane::testing::Near(header, Color32{0x22, 0x34, 0x4A, 255})) << Describe(header);

    sample->OnKeyReleased("S");
    const auto alert = draw();
    const Color32 dimmed = ScreenPixel(alert, 5, kHeight - 5);
    // Less blue than the header's 0x4A is enough, so the check does not depend on the veil's exact
    // opacity.
    EXPECT_LT(dimmed.b, header.b) << "the alert's veil lies over the hub's header: " << Describe(dimmed);
    // x = 320 - 200 = 120 at mid-height is inside the alert's panel but well away from its centre.
    const Color32 panel = ScreenPixel(alert, kWidth / 2 - 200, kHeight / 2);
    EXPECT_TRUE(torvane::testing::Near(panel, Color32{0x1E, 0x2A, 0x3A, 255})) << Describe(panel);

    sample->OnKeyReleased("Backspace");
    const auto closed = draw();
    EXPECT_TRUE(torvane::testing::Near(ScreenPixel(closed, 5, kHeight - 5), header)) << "closing the alert shows the hub again";
}

}  // namespace
}  // namespace torvane::views::sample
