/*
 * Checks how a fitter shifts the edges of a stretched panel by the insets of the safe area. The
 * fitter sits on the panel's own entity, and a change of the canvas's safe area or scale shows in
 * the panel's offsets once frames have run. Each side is switched on separately and can be
 * reversed, and new insets replace the old ones instead of adding to them. The simulated device is
 * global state, so the fixture sets it back after each test.
 */
#include "views/SafeAreaFitter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/UiTemplate.h"
#include "support/FreshWorld.h"
#include "support/TempFolder.h"
#include "views/SafeAreaUtils.h"
#include "views/ViewComponents.h"

namespace torvane::views {
namespace {

using platform::engine::MainLoop;
using platform::engine::Vector2;

class SafeArea : public torvane::testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        canvas = platform::ui::Canvas::Create(200, 100);
        auto* object = platform::engine::Entity::Create("Panel");
        object->transform()->SetParent(canvas->root().transform(), false);
        panel = &platform::ui::RectTransform::Of(*object);
        // Stretched over the whole canvas with zero offsets, so the offsets read later are the
        // insets alone. An inset is positive in offsetMin and negative in offsetMax.
        panel->SetAnchors({0, 0}, {1, 1});
        panel->SetOffsetMin({0, 0});
        panel->SetOffsetMax({0, 0});
        fitter = object->AddComponent<SafeAreaFitter>();
    }
    void TearDown() override {
        SafeAreaUtils::SimulatedDevice = SafeAreaUtils::SimulatedDeviceType::None;
        FreshWorld::TearDown();
    }
    void ExpectOffsets(Vector2 min, Vector2 max, const char* what) const {
        EXPECT_NEAR(panel->offsetMin().x, min.x, 1e-4f) << what;
        EXPECT_NEAR(panel->offsetMin().y, min.y, 1e-4f) << what;
        EXPECT_NEAR(panel->offsetMax().x, max.x, 1e-4f) << what;
        EXPECT_NEAR(panel->offsetMax().y, max.y, 1e-4f) << what;
    }

    platform::ui::Canvas* canvas = nullptr;
    platform::ui::RectTransform* panel = nullptr;
    SafeAreaFitter* fitter = nullptr;
};

TEST_F(SafeArea, AStretchedPanelIsInsetByTheNotchAndFollowsTheScreenTurningOver) {
    fitter->top.enabled = fitter->bottom.enabled = fitter->left.enabled = fitter->right.enabled = true;
    // A notch of 10 px on the left, a system bar of 20 px on the right, 5 px at top and bottom.
    canvas->SetSafeArea({10, 5, 170, 90});
    MainLoop::RunFrame(0.016);
    // The rectangle is x, y, width, height: the right inset is 200 - (10 + 170) = 20 and the top
    // one 100 - (5 + 90) = 5.
    ExpectOffsets({10, 5}, {-20, -5}, "inset on every side");
    canvas->SetSafeArea({20, 5, 170, 90});
    MainLoop::RunFrame(0.016);
    // The left offset is 20, not 10 + 20, and the right one is 200 - (20 + 170) = 10.
    ExpectOffsets({20, 5}, {-10, -5}, "the notch moved to the other side");
}

TEST_F(SafeArea, ScaleAloneReappliesAndSidesNotFittedKeepTheirOffsetsExactly) {
    fitter->left.enabled = true;
    // Enabled and reversed: the inset is added to the top edge instead of subtracted from it.
    fitter->top = {true, true};
    // Offsets of the panel's own, set before the first frame; right and bottom are not fitted and
    // must keep -30 and 12.
    panel->SetOffsetMax({-30, 0});
    panel->SetOffsetMin({0, 12});
    canvas->SetSafeArea({10, 0, 190, 96});
    MainLoop::RunFrame(0.016);
    ExpectOffsets({10, 12}, {-30, 4}, "the reversed top moves outward");
    // The safe area is in pixels, the offsets in canvas units: at scale 2 the insets become 10 / 2
    // = 5 and 4 / 2 = 2. Two frames run, which also shows that a frame without a change adds
    // nothing.
    canvas->SetScaleFactor(2.0f);
    MainLoop::RunFrame(0.016);
    MainLoop::RunFrame(0.016);
    ExpectOffsets({5, 12}, {-30, 2}, "insets in canvas units; the right and bottom edges do not drift");
    canvas->SetSafeArea({8, 0, 190, 96});
    MainLoop::RunFrame(0.016);
    ExpectOffsets({4, 12}, {-30, 2}, "after another change too");
}

TEST_F(SafeArea, SimulatedDevicesUseTheirShareOfTheScreen) {
    SafeAreaUtils::SimulatedDevice = SafeAreaUtils::SimulatedDeviceType::Pixel3XL;
    // The result holds the top inset in x and the bottom one in y; here the top takes about 5.78
    // of the 100 units of height.
    const auto vertical = SafeAreaUtils::VerticalOffset(*canvas);
    EXPECT_NEAR(vertical.x, 100.0f - 94.222975f, 1e-3f) << "top inset";
    EXPECT_NEAR(vertical.y, 0.0f, 1e-6f);
    SafeAreaUtils::SimulatedDevice = SafeAreaUtils::SimulatedDeviceType::Notchless;
    // This safe area must be ignored: the Notchless device reports the whole canvas of 200 x 100.
    canvas->SetSafeArea({10, 10, 100, 50});
    const auto whole = SafeAreaUtils::GetSafeArea(*canvas);
    EXPECT_EQ(whole.width, 200.0f);
    EXPECT_EQ(whole.height, 100.0f);
}

TEST_F(SafeArea, ATemplateSetsTheSidesItFits) {
    torvane::testing::TempFolder data;
    std::filesystem::create_directories(data.Path() / "ui");
    // A plain true switches a side on, an object can set reverse as well, and sides left out stay
    // off. The temporary stream closes at the end of the statement, so the file is complete before
    // it is loaded.
    std::ofstream(data.Path() / "ui" / "Fitted.json") << R"({"name": "Fitted", "refs": {"_panel": "Panel"},
        "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
        "children": [{"name": "Panel", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": "SafeAreaFitter", "fields": {"left": true, "top": {"enabled": true, "reverse": true}}}]}]})";
    platform::engine::Resources::SetDataFolder(data.Path());
    // Makes SafeAreaFitter known to the templates, so it has to come before Load.
    RegisterViewComponents();
    std::string error;
    const auto fitted = platform::ui::UiTemplate::Load("Fitted", error);
    // Reset before the assertion, since a failed one leaves the test at once and the setting would
    // still point to the temporary folder.
    platform::engine::Resources::SetDataFolder({});
    ASSERT_TRUE(fitted) << error;
    const auto made = fitted->Instantiate(&canvas->root());
    // The right inset is 200 - (10 + 170) = 20 here, so an offset of 0 on that side proves that it
    // is not fitted.
    canvas->SetSafeArea({10, 0, 170, 96});
    MainLoop::RunFrame(0.016);
    const auto& fittedPanel = made.Get<platform::ui::RectTransform>("_panel");
    EXPECT_NEAR(fittedPanel.offsetMin().x, 10.0f, 1e-4f) << "the left side is fitted";
    EXPECT_NEAR(fittedPanel.offsetMax().y, 4.0f, 1e-4f) << "the top side, reversed";
    EXPECT_NEAR(fittedPanel.offsetMax().x, 0.0f, 1e-4f) << "the right side is not";
}

}  // namespace
}  // namespace torvane::views
