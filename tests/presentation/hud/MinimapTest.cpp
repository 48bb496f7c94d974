#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "HudFixture.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "presentation/hud/HudCommonView.h"
#include "presentation/hud/Minimap.h"
#include "presentation/hud/MinimapLine.h"

namespace torvane {
namespace {

using platform::engine::Color32;
using platform::engine::Entity;
using platform::engine::Vector2;
using platform::engine::Vector3;

class MinimapOnHud : public testing::HudWorld {
protected:
    Minimap& minimap() const { return hud->commonView().minimap(); }
    Entity* Dot(std::string_view name) const {
        return hud->commonView().entity()->transform()->Find(std::string("MinimapPanel/Minimap/") + std::string(name))->entity();
    }
    const MinimapLine& Line() const { return *Dot("Line")->GetComponent<MinimapLine>(); }
};

TEST_F(MinimapOnHud, FitsTheLongerSideIntoTheSquareAndRebuildsToTheSameSize) {
    minimap().SetMiniMapSize(200.0f);
    // 400 m along x and 100 m along z: 2 m per unit, a drawing 200 wide and 50 deep.
    const std::vector<Vector3> track = {{-100.0f, 0.0f, 0.0f}, {300.0f, 5.0f, 0.0f}, {300.0f, 0.0f, 100.0f}};
    controllers.Common->RecreateMinimap(track);
    EXPECT_FLOAT_EQ(minimap().factor(), 2.0f);
    const auto& drawn = Line().positions();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_FLOAT_EQ(drawn[0].x, -200.0f);
    EXPECT_FLOAT_EQ(drawn[1].x, 0.0f);
    EXPECT_FLOAT_EQ(drawn[0].y, -50.0f);
    EXPECT_FLOAT_EQ(drawn[2].y, 0.0f);

    // On a 2:1 screen the square grows by (2 / (16/9)) once, however often it is rebuilt.
    canvas->SetScreenSize(1440, 720);
    controllers.Common->RecreateMinimap(track);
    controllers.Common->RecreateMinimap(track);
    EXPECT_FLOAT_EQ(minimap().miniMapSize(), 200.0f * 1.125f);
}

TEST_F(MinimapOnHud, ShortTracksAndBadDotNumbersAreHarmless) {
    controllers.Common->RecreateMinimap({});
    controllers.Common->RecreateMinimap(std::vector<Vector3>{{5.0f, 0.0f, 5.0f}});
    EXPECT_FALSE(Dot("Finish")->activeSelf()) << "one point gives no direction for the finish marker";
    controllers.Common->UpdatePlayerPos({1.0f, 0.0f, 1.0f}, false, 7);
    controllers.Common->UpdatePlayerPos({1.0f, 0.0f, 1.0f}, false, -1);
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(Dot("Enemy" + std::to_string(i))->activeSelf());
}

TEST_F(MinimapOnHud, PlayerLeftHidesTheHighestDotInUse) {
    for (int i = 0; i < 3; ++i) controllers.Common->UpdatePlayerPos({0.0f, 0.0f, 0.0f}, false, i);
    controllers.Common->PlayerLeft();
    EXPECT_TRUE(Dot("Enemy0")->activeSelf());
    EXPECT_TRUE(Dot("Enemy1")->activeSelf());
    EXPECT_FALSE(Dot("Enemy2")->activeSelf());
}

TEST_F(MinimapOnHud, DotsShowWhereTheirCarsAreOnTheTrackDrawing) {
    // The 400 m x 100 m oval fills the 180-unit square whose upper right corner is at
    // (1244, 550) on screen: x = -200 m maps to 1064, x = +200 m to 1244, z = 0 to 527.5.
    controllers.Common->UpdatePlayerPos({-200.0f, 0.0f, 0.0f}, true, 0);
    controllers.Common->UpdatePlayerPos({200.0f, 0.0f, 0.0f}, false, 0);
    const Vector2 player = minimap().MapPoint({-200.0f, 0.0f, 0.0f});
    EXPECT_NEAR(player.x, -180.0f, 1e-3f);
    EXPECT_NEAR(player.y, -22.5f, 1e-3f);

    const auto image = Draw();
    ASSERT_GT(image.width, 0);
    const Color32 playerDot = testing::ScreenPixel(image, 1064, 527);
    EXPECT_TRUE(testing::Near(playerDot, Color32{0x35, 0xD0, 0xFF, 255}, 6)) << testing::Describe(playerDot);
    const Color32 enemyDot = testing::ScreenPixel(image, 1244, 527);
    EXPECT_TRUE(testing::Near(enemyDot, Color32{0xFF, 0x4A, 0x3D, 255}, 6)) << testing::Describe(enemyDot);
    // Half way between the ends the oval's near side (z = -50 m) is 45 units under the top.
    const Color32 line = testing::ScreenPixel(image, 1154, 505);
    EXPECT_GT(line.r, 180) << testing::Describe(line);
    EXPECT_GT(line.b, 180) << testing::Describe(line);
}

}  // namespace
}  // namespace torvane
