/*
 * Exercises the pool that lends views to controllers. CacheView fills it with hidden instances
 * under a name; constructing a controller claims a free entry of its view name, or gets a fresh
 * copy when none is free, and Dismiss hands the view back, or destroys it if the pool does not
 * hold it. The tests read each entry's InUse flag and use Refs, which turn false once their object
 * is destroyed, running a frame before they check that a view is gone. The last test covers the
 * drawing order of screens and pop-ups.
 */
#include "views/ResourcePoolViewLoader.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "views/ViewFixture.h"

namespace torvane::views {
namespace {

using platform::engine::MainLoop;
using testing::NamedPanelController;
using testing::OtherView;
using testing::PanelController;
using testing::PanelView;

class ViewPool : public testing::ViewWorld {};

TEST_F(ViewPool, OneCachedInstanceServesTheFirstControllerAndASecondGetsAFreshCopy) {
    loader->CacheView<PanelView>("PanelView", 1);
    ASSERT_EQ(loader->pool().size(), 1u);
    auto* pooled = static_cast<PanelView*>(loader->pool()[0].View.Get());
    EXPECT_FALSE(pooled->entity()->activeSelf()) << "cached views wait hidden";

    // The constructor already claims a view, before any Present, so the order of these two lines
    // decides who gets the pooled one.
    PanelController first(*context);
    PanelController second(*context);
    EXPECT_EQ(first.view(), pooled);
    EXPECT_TRUE(loader->pool()[0].InUse);
    ASSERT_NE(second.view(), pooled);
    // Taken while the view is alive: a raw pointer could not tell later that the object is gone.
    const platform::engine::Ref<PanelView> fresh(second.view());

    second.Present(false);
    second.Dismiss();
    MainLoop::RunFrame(0.016);
    EXPECT_FALSE(fresh) << "a view outside the pool is destroyed when its controller is done";

    first.Present(false);
    first.Dismiss();
    MainLoop::RunFrame(0.016);
    ASSERT_TRUE(loader->pool()[0].View);
    EXPECT_FALSE(loader->pool()[0].InUse);
    EXPECT_FALSE(pooled->entity()->activeSelf()) << "its own Dismiss hid it";
    PanelController third(*context);
    EXPECT_EQ(third.view(), pooled) << "the next controller of that name gets the same object";
}

TEST_F(ViewPool, APooledViewAnswersOnePressOnceForItsCurrentControllerOnly) {
    loader->CacheView<PanelView>("PanelView", 1);
    PanelController first(*context, "first");
    first.Present(false);
    ClickAt(20, 50);
    EXPECT_EQ(first.presses, 1);
    first.Dismiss();

    // The same view changes hands here. The button must keep a single binding and the first
    // controller must have unsubscribed in its Dismiss, or one press would count twice or reach
    // both controllers.
    PanelController second(*context, "second");
    ASSERT_EQ(second.view(), loader->pool()[0].View.Get());
    second.Present(false);
    ClickAt(20, 50);
    EXPECT_EQ(second.presses, 1) << "the view was set up twice yet binds its button once";
    EXPECT_EQ(first.presses, 1) << "a dismissed controller hears nothing from the view it gave back";
    EXPECT_EQ(second.view()->PressedOk.Count(), 1u);
    second.Dismiss();
    EXPECT_EQ(second.view()->PressedOk.Count(), 0u);
}

TEST_F(ViewPool, ASecondDismissDoesNotFreeAViewAnotherControllerHolds) {
    loader->CacheView<PanelView>("PanelView", 1);
    PanelController first(*context);
    first.Present(false);
    first.Dismiss();
    PanelController second(*context);
    ASSERT_TRUE(loader->pool()[0].InUse);
    // The entry now belongs to the second controller. If this call cleared InUse, the third would
    // be given a view that is still held.
    first.Dismiss();
    EXPECT_TRUE(loader->pool()[0].InUse);
    PanelController third(*context);
    EXPECT_NE(third.view(), second.view());
}

TEST_F(ViewPool, ClearCacheKeepsViewsInUseUntilTheirControllersAreDone) {
    loader->CacheView<PanelView>("PanelView", 2);
    // Claims entry 0 and leaves entry 1 idle, so that ClearCache meets one view of each kind.
    PanelController holder(*context);
    const platform::engine::Ref<PanelView> held(holder.view());
    const platform::engine::Ref<AViewBase> idle(loader->pool()[1].View.Get());
    // Empties the pool, the entry in use included, so the later Dismiss finds no place to return
    // its view to.
    loader->ClearCache();
    MainLoop::RunFrame(0.016);
    EXPECT_TRUE(loader->pool().empty());
    EXPECT_FALSE(idle) << "a free pooled view is destroyed";
    ASSERT_TRUE(held) << "the view in use lives on with its controller";
    holder.Present(false);
    holder.Dismiss();
    MainLoop::RunFrame(0.016);
    EXPECT_FALSE(held) << "and is destroyed, not returned, when its controller is done";
}

TEST_F(ViewPool, NamesFindTheirEntriesAndAViewNameWins) {
    loader->CacheView<PanelView>("PanelView", 1);
    // Both entries hold the same view class, so only the name tells them apart.
    loader->CacheView<PanelView>("PanelAlt", 1);
    auto& byClass = loader->LoadView<PanelView>();
    EXPECT_EQ(&byClass, loader->pool()[0].View.Get()) << "LoadView<T>() looks for T's class name";
    // Frees the entry; otherwise the next lookup would find it in use and return a fresh copy at
    // another address.
    loader->Unload(byClass);
    EXPECT_EQ(&loader->LoadView<PanelView>("PanelView"), loader->pool()[0].View.Get());

    NamedPanelController named(*context);
    EXPECT_EQ(named.view(), loader->pool()[1].View.Get());
    EXPECT_EQ(PanelController::GetViewName<NamedPanelController>(), "PanelAlt");
    EXPECT_EQ(PanelController::GetViewName<PanelController>(), "PanelView");
}

TEST_F(ViewPool, MissingTemplatesAndWrongPooledTypesAreClearErrors) {
    // The JSON breaks off after its first member, so the template exists but cannot be parsed.
    Write("Broken", "{\"name\": \"Broken\", ");
    const auto message = [&](std::string_view name) -> std::string {
        try {
            loader->LoadView<PanelView>(name);
        } catch (const std::exception& error) {
            return error.what();
        }
        // An empty text stands for "nothing was thrown"; no name can be found in it, so the checks
        // below would fail.
        return "";
    };
    EXPECT_NE(message("Nowhere").find("Nowhere"), std::string::npos) << message("Nowhere");
    EXPECT_NE(message("Broken").find("Broken"), std::string::npos) << message("Broken");
    // Stores a different view class under the name that is then requested as a PanelView. The
    // refusal must leave the entry unclaimed, as no controller would be there to free it.
    loader->CacheView<OtherView>("PanelView", 1);
    EXPECT_THROW(loader->LoadView<PanelView>("PanelView"), std::logic_error);
    EXPECT_FALSE(loader->pool()[0].InUse) << "a refused entry stays free";
}

// A screen a state shows while a pop-up is open (its change still fading in) goes under the
// pop-up: a press lands on the pop-up, and the screen's view comes last only once it closes.
TEST_F(ViewPool, AScreenShownAfterAPopUpStaysUnderIt) {
    // The test needs no input from this view, so both event hooks stay empty.
    class OtherController final : public AViewController<OtherView, testing::PanelModel> {
    public:
        using AViewController::AViewController;
        void ResgisterViewEvents() override {}
        void UnresgisterViewEvents() override {}
    };
    auto popUp = std::make_shared<PanelController>(*context, "pop-up");
    popUps.ShowPopUp(popUp);
    OtherController screen(*context);
    // Presented after the pop-up, yet its view must not become the last child of the root, because
    // the last child is drawn on top.
    screen.Present(false);
    auto& root = *canvas->root().entity()->transform();
    EXPECT_EQ(root.GetChild(root.childCount() - 1), popUp->view()->entity()->transform());
    ClickAt(25, 50);
    EXPECT_EQ(popUp->presses, 1) << "the press reached the pop-up";

    popUps.Back();
    // No frame runs after Back, so the order must be right as soon as the screen is presented
    // again.
    screen.Present(true);
    EXPECT_EQ(root.GetChild(root.childCount() - 1), screen.view()->entity()->transform()) << "a closed pop-up is drawn under again";
}

}  // namespace
}  // namespace torvane::views
