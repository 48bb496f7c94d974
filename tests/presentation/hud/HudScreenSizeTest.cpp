#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "presentation/cameras/ICamera.h"
#include "presentation/cameras/ICameraLens.h"
#include "presentation/hud/HudVersusView.h"
#include "presentation/hud/RaceHudView.h"
#include "support/FreshWorld.h"

namespace torvane {
namespace {

using platform::engine::Entity;
using platform::ui::Rect;
using platform::ui::RectTransform;

class LowCamera final : public ICamera {
public:
    void ConfigUpdated(const CameraConfig::Config&) override {}
    void UpdateOrientation(platform::engine::DeviceOrientation) override {}
    float CarCameraDistance() const override { return 6.0f; }
    ICameraLens* Camera() const override { return entity()->GetComponent<CameraLens>(); }

protected:
    void SetCarCameraDistance(float) override {}
};

// A rectangle in pixels as shares of the screen.
Rect Share(const Rect& pixels, float width, float height) {
    return {pixels.x / width, pixels.y / height, pixels.width / width, pixels.height / height};
}

struct Layout {
    Rect placePanel;
    Rect coachTag;
};

// The tutorial's start as the low chase camera sees it: the coach's car close by on the left,
// its badge high on the screen beside the place panel.
Layout LayoutAt(int width, int height) {
    platform::engine::World::Reset();
    platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
    RaceHudView* hud = RaceHudView::Create(width, height, RaceHudView::RaceInfo{}, {});
    Entity* cameraObject = Entity::Create("Camera");
    cameraObject->AddComponent<CameraLens>();
    auto* camera = cameraObject->AddComponent<LowCamera>();
    Entity* car = Entity::Create("Coach");
    car->transform()->SetPosition({-10.4f, 0.0f, 11.0f});
    HudVersusView& view = hud->versusView();
    view.PlayerJoined(2, "COACH", 2, nullptr, car->transform(), false, camera, GameplayCameraType::BehindLow);
    view.UpdateTagPos(2, 2, 3.0f);
    hud->canvas().UpdateLayout();
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    Layout layout;
    layout.placePanel = Share(RectTransform::Of(*view.entity()->transform()->Find("Position")->entity()).WorldRect(), w, h);
    layout.coachTag = Share(RectTransform::Of(*view.racerTag(2)->entity()).WorldRect(), w, h);
    platform::engine::Resources::SetDataFolder({});
    return layout;
}

class HudScreenSize : public testing::FreshWorld {};

// The HUD is laid out for 1280 x 720; on a smaller screen of that shape its panels keep their
// share of the screen, as the 3D scene and the tags over its cars do, rather than their size
// in pixels, which put the coach's badge in the middle of the place panel at 960 x 540.
TEST_F(HudScreenSize, PanelsAndTagsKeepTheirShareOfTheScreenAtEverySize) {
    const Layout reference = LayoutAt(1280, 720);
    EXPECT_LT(reference.coachTag.y + reference.coachTag.height, reference.placePanel.y) << "the badge stands below the panel";
    EXPECT_LT(reference.coachTag.x, reference.placePanel.x + reference.placePanel.width) << "under it, not beside it";
    const int sizes[][2] = {{960, 540}, {1920, 1080}, {640, 360}};
    for (const auto& size : sizes) {
        const Layout layout = LayoutAt(size[0], size[1]);
        const auto same = [&](const Rect& a, const Rect& b, const char* what) {
            EXPECT_NEAR(a.x, b.x, 1e-3f) << what << " at " << size[0] << "x" << size[1];
            EXPECT_NEAR(a.y, b.y, 1e-3f) << what << " at " << size[0] << "x" << size[1];
            EXPECT_NEAR(a.width, b.width, 1e-3f) << what << " at " << size[0] << "x" << size[1];
            EXPECT_NEAR(a.height, b.height, 1e-3f) << what << " at " << size[0] << "x" << size[1];
        };
        same(layout.placePanel, reference.placePanel, "the place panel");
        same(layout.coachTag, reference.coachTag, "the coach's badge");
    }
}

}  // namespace
}  // namespace torvane
