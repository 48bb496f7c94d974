/*
 * Follows short messages from their fade-in to the callback at the end and the destruction of
 * their view. Show drops its controller on return, so a message has to carry on without its
 * caller, and the tests watch the view through a Ref that turns false once it is destroyed. Time
 * advances in fixed frames of 0.05 s.
 */
#include "views/ShortLivedMessageViewController.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "views/ViewFixture.h"

namespace torvane::views {
namespace {

using platform::engine::MainLoop;
using platform::engine::Ref;

class ShortLivedMessage : public testing::ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
    }
    // Made, shown and dropped at once, as screens do.
    Ref<ShortLivedMessageView> Show(const std::string& text, std::function<void()> callback) {
        auto controller = std::make_shared<ShortLivedMessageViewController>(*context);
        controller->Setup(text, std::move(callback));
        controller->Present(false);
        return Ref<ShortLivedMessageView>(controller->view());
    }
    static void RunSeconds(double seconds) {
        // The small tolerance keeps rounding in the repeated sum from adding a frame: 0.5 s is ten
        // steps, even if t then lies slightly below 0.5.
        for (double t = 0.0; t < seconds - 1e-9; t += 0.05) MainLoop::RunFrame(0.05);
    }
    // The view must still exist, as the Ref is followed without a check.
    static float Alpha(const Ref<ShortLivedMessageView>& view) {
        return view->entity()->GetComponent<platform::ui::CanvasGroup>()->alpha();
    }
};

TEST_F(ShortLivedMessage, TwoMessagesRunTheirWholeAnimationsAndCallBackOnceAtTheEnd) {
    int firstEnded = 0;
    auto first = Show("Not enough coins", [&] { ++firstEnded; });
    EXPECT_EQ(first->instance().Get<platform::ui::Text>("_textMessage").text(), "Not enough coins");
    RunSeconds(0.5);
    // Starts at 0.5 s and so ends at 0.5 + 2.25 = 2.75 s, between the checks at 2.4 s and 3.4 s.
    auto second = Show("Wait for the free chest", nullptr);
    RunSeconds(0.5);
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_EQ(Alpha(first), 1.0f) << "held after its fade-in";
    EXPECT_TRUE(first->entity()->activeSelf() && second->entity()->activeSelf()) << "neither cancels the other";
    RunSeconds(1.3);
    EXPECT_EQ(firstEnded, 1) << "the first ends at 2.25 s";
    RunSeconds(0.1);
    EXPECT_FALSE(first) << "and destroys its own view";
    ASSERT_TRUE(second);
    RunSeconds(1.0);
    EXPECT_FALSE(second) << "with no callback the end only destroys the view";
    EXPECT_EQ(firstEnded, 1);
}

TEST_F(ShortLivedMessage, AViewDestroyedBeforeItsFadeOutNeverCallsBack) {
    int ended = 0;
    auto view = Show("Gone", [&] { ++ended; });
    RunSeconds(1.0);
    platform::engine::Object::Destroy(view->entity());
    // Reaches 4 s in all, well past the 2.25 s at which the callback would have come.
    RunSeconds(3.0);
    EXPECT_EQ(ended, 0);
}

}  // namespace
}  // namespace torvane::views
