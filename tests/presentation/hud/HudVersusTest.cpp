/*
 * Drives the versus part of the HUD through its view and its controller and checks the result in
 * the entity tree, in label texts and in drawn pixels. The fixture puts a fixed camera into the
 * world, and Join adds a racer with a car of its own, which has to happen before that racer's tag
 * can be looked up. From there a test feeds in places, emojis or flags, lets frames pass where a
 * timer is involved, and reads tags and rows back by racer id or by place.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HudFixture.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/cameras/ICamera.h"
#include "presentation/cameras/ICameraLens.h"
#include "presentation/hud/HudSprites.h"
#include "presentation/hud/HudVersusView.h"
#include "presentation/hud/PlayerTagHud.h"
#include "presentation/hud/PositionTag.h"
#include "presentation/hud/RawImageTileOffsetAnimation.h"

namespace torvane {
namespace {

using platform::engine::Color32;
using platform::engine::Entity;
using platform::engine::Vector3;
using platform::ui::Text;

class HudVersus : public testing::HudWorld {
protected:
    // The base fixture has to run first, since it provides the world and the HUD that the camera
    // and the joined racers belong to. Each call makes a new camera and points the member at it,
    // so a test may call SetUp again to start over.
    void SetUp() override {
        HudWorld::SetUp();
        Entity* cameraObject = Entity::Create("Camera");
        cameraObject->AddComponent<CameraLens>();
        camera = cameraObject->AddComponent<testing::StillCamera>();
        camera->carDistance = 20.0f;
        cameraObject->transform()->SetPosition({0.0f, 2.0f, -10.0f});
    }
    HudVersusView& view() const { return hud->versusView(); }
    platform::engine::Transform* Car(Vector3 position) const {
        Entity* car = Entity::Create("Car");
        car->transform()->SetPosition(position);
        return car->transform();
    }
    // The id is passed twice, as first and third argument, and each call creates a fresh car even
    // for an id that has already joined.
    void Join(std::int16_t id, std::string_view name, Vector3 position, bool local) {
        view().PlayerJoined(id, name, id, nullptr, Car(position), local, camera, GameplayCameraType::BehindHigh);
    }
    // Nothing on this path is checked for null, so the racer must have joined before its label is
    // asked for.
    Text& TagName(std::int16_t id) const {
        return *view().racerTag(id)->entity()->transform()->Find("InScreen/Name")->entity()->GetComponent<Text>();
    }
    // Places count from 1, and the row must exist because the result is dereferenced at once.
    bool RowShown(int pos) const { return view().positionRow(pos)->entity()->activeSelf(); }

    testing::StillCamera* camera = nullptr;
};

TEST_F(HudVersus, TagsFloatAboveTheirCarsAndAnOpponentBehindSticksToTheBottomEdge) {
    // Camera at (0, 2, -10) looking along +z; cars 20 m ahead, 5 m to either side. The badge's
    // point is 6 m over the car, so it lies 124.7 px over the middle of the screen, and the car
    // 5 m aside is 155.9 px aside; the badge stands on that point, 82% of its size at 20 m.
    Join(1, "Me", {-5.0f, 0.0f, 10.0f}, true);
    Join(2, "Rival", {5.0f, 0.0f, 10.0f}, false);
    Join(3, "Chaser", {0.0f, 0.0f, -30.0f}, false);
    // The last argument is how far a car is ahead of the player's: the chaser at z = -30 against
    // the player at z = 10 gives -40, the other two are level and give 0.
    for (std::int16_t id = 1; id <= 3; ++id) view().UpdateTagPos(id, id, id == 3 ? -40.0f : 0.0f);

    auto* rival = static_cast<PlayerTagHud*>(view().racerTag(2));
    auto* chaser = static_cast<PlayerTagHud*>(view().racerTag(3));
    EXPECT_TRUE(rival->OnScreen());
    EXPECT_FALSE(chaser->OnScreen());
    EXPECT_TRUE(chaser->entity()->transform()->Find("OutScreen")->entity()->activeSelf());
    EXPECT_NEAR(chaser->entity()->transform()->Find("OutScreen/Arrow")->localEulerAngles().z, 180.0f, 0.01f) << "pointing down, behind";

    const auto image = Draw();
    ASSERT_GT(image.width, 0);
    // Pixels count from the lower left. The middle is (640, 360), so the badge's point is at 640 -
    // 156 and 360 + 125 = 485; the extra 50 and 15 move the sample off that point into the
    // coloured area.
    const Color32 mine = testing::ScreenPixel(image, 640 - 156 + 50, 485 + 15);
    const Color32 theirs = testing::ScreenPixel(image, 640 + 156 + 50, 485 + 15);
    EXPECT_GT(mine.b, mine.r + 60) << "the player's own badge is blue: " << testing::Describe(mine);
    EXPECT_GT(theirs.r, theirs.b + 60) << "an opponent's is red: " << testing::Describe(theirs);
    // Only the height differs from the sample before: 40 px over the point is past the badge's top
    // edge, so the background colour must come back.
    const Color32 above = testing::ScreenPixel(image, 640 + 156 + 50, 485 + 40);
    EXPECT_TRUE(testing::Near(above, Color32{82, 107, 77, 255}, 4)) << "nothing above the badge: " << testing::Describe(above);
    // The chaser's arrow sits 178 px (its width and the border) over the bottom edge.
    const Color32 arrow = testing::ScreenPixel(image, 640, 188);
    EXPECT_GT(arrow.r, 82 + 30) << "the half-transparent red arrow over the green: " << testing::Describe(arrow);
    // Red above the background's 82 and green below its 107 together mean a red tint; a merely
    // brighter patch would raise both.
    EXPECT_LT(arrow.g, 107) << testing::Describe(arrow);
}

TEST_F(HudVersus, NamesFromOtherPlayersNeverApplyTheirTags) {
    // The same string reaches the floating tag through Join and the list row through
    // UpdatePosList, so both labels are checked for the same behaviour.
    const std::string name = "<size=200><color=#FF0000>Mallory</color>";
    Join(4, name, {0.0f, 0.0f, 10.0f}, false);
    view().UpdatePosList(4, 1, nullptr, name, false);
    Text& tag = TagName(4);
    Text& row = *view().positionRow(1)->entity()->transform()->Find("Name")->entity()->GetComponent<Text>();
    for (Text* label : {&tag, &row}) {
        Text plain;
        plain.SetFontSize(label->fontSize());
        // Round brackets replace the angle ones, so this text holds no tags but has as many
        // characters. At the same font size an obeyed size=200 would make the label taller than
        // this one.
        plain.SetText("(size=200)(color=#FF0000)Mallory(/color)");
        EXPECT_EQ(label->preferredHeight(), plain.preferredHeight()) << "no size tag took effect: " << label->text();
        label->Vertices();
        std::size_t drawn = 0;
        for (const auto& quad : label->layout().quads()) {
            ++drawn;
            EXPECT_EQ(quad.color, Color32(255, 255, 255, 255)) << "no colour tag took effect";
        }
        // The name has 10 + 15 + 7 + 8 = 40 characters and no spaces, so 40 quads are expected;
        // with the tags obeyed only the 7 of "Mallory" would be left.
        EXPECT_EQ(drawn, std::string("<size=200><color=#FF0000>Mallory</color>").size()) << "every character shows as written";
    }
}

TEST_F(HudVersus, FilteredPositionListShowsTheTopThreeTheBottomThreeOrThePlayerBetweenNeighbours) {
    struct Case {
        int racers;
        int local;
        std::vector<int> shown;
    };
    // The window is three rows wide and is pushed inward at the ends: place 8 of 8 gives 6 to 8,
    // place 5 gives 4 to 6. With two racers it shrinks to the rows there are.
    const Case cases[] = {{8, 1, {1, 2, 3}}, {8, 8, {6, 7, 8}}, {8, 5, {4, 5, 6}}, {2, 2, {1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.local) + " of " + std::to_string(c.racers));
        // Starts each case over, because a filter switched on in one case would break the next
        // one's check that the rows show before filtering.
        SetUp();
        for (int i = 1; i <= c.racers; ++i) Join(static_cast<std::int16_t>(i), "R" + std::to_string(i), {0.0f, 0.0f, 10.0f}, i == c.local);
        view().SetPositionText(c.local);
        for (int i = 1; i <= c.racers; ++i) view().UpdatePosList(static_cast<std::int16_t>(i), i, nullptr, "R", i == c.local);
        for (int pos = 1; pos <= c.racers; ++pos) EXPECT_TRUE(RowShown(pos)) << "every row shows before the filter";
        view().StartFilterPosList();
        // The rows are fed again after the filter starts, and the expectation is on the state
        // after this second pass.
        for (int i = 1; i <= c.racers; ++i) view().UpdatePosList(static_cast<std::int16_t>(i), i, nullptr, "R", i == c.local);
        std::vector<int> shown;
        for (int pos = 1; pos <= c.racers; ++pos) {
            if (RowShown(pos)) shown.push_back(pos);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(HudVersus, PlaceReadsOutOfTheJoinedRacersAndLeavingClearsTheRows) {
    const Text& place = *view().entity()->transform()->Find("Position/Value")->entity()->GetComponent<Text>();
    EXPECT_EQ(place.text(), "1/0");
    Join(1, "A", {0.0f, 0.0f, 10.0f}, true);
    Join(2, "B", {0.0f, 0.0f, 10.0f}, false);
    // Joining again under a known id must not count twice, which is why the place below reads
    // "2/2" and not "2/3".
    Join(2, "B again", {0.0f, 0.0f, 10.0f}, false);
    controllers.Versus->SetPositionText(2);
    EXPECT_EQ(place.text(), "2/2");
    view().UpdatePosList(1, 1, nullptr, "A", true);
    controllers.Versus->PlayerLeft(9);
    EXPECT_TRUE(RowShown(1)) << "an id that never joined changes nothing";
    controllers.Versus->PlayerLeft(2);
    // Row 1 was filled for racer 1, yet it goes when racer 2 leaves: a departure clears the list
    // as a whole, and later updates have to fill it again.
    EXPECT_FALSE(RowShown(1));
    EXPECT_EQ(view().racerCount(), 1);
    // Places outside the rows are ignored.
    controllers.Versus->UpdatePosList(1, 0, UniqueId::Empty, "A", true);
    controllers.Versus->UpdatePosList(1, 9, UniqueId::Empty, "A", true);
    controllers.Versus->UpdateTakeFlag(12, true);
}

TEST_F(HudVersus, EmojisShowForThreeSecondsAndIdsOutsideTheTableShowNothing) {
    Join(1, "A", {0.0f, 0.0f, 10.0f}, false);
    // One below the table, the first index past its end, and one far outside.
    for (const int bad : {-1, HudSprites::kEmojiCount, 1000}) {
        controllers.Versus->ShowEmoji(1, bad);
        EXPECT_EQ(view().EmojiIcon(1), nullptr) << bad;
        controllers.Versus->UpdateTagPos(1, 1, 0.0f);
    }
    controllers.Versus->ShowEmoji(1, 2);
    EXPECT_EQ(view().EmojiIcon(1), HudSprites::Emoji(2));
    // Ten frames of 0.25 s are 2.5 s. After the second emoji another 2.5 s pass, 5 s from the
    // first but still inside the restarted time; three more frames make 3.25 s and end it.
    Frames(10, 0.25f);
    controllers.Versus->ShowEmoji(1, 2);
    Frames(10, 0.25f);
    EXPECT_NE(view().EmojiIcon(1), nullptr) << "a second emoji restarts the three seconds";
    Frames(3, 0.25f);
    EXPECT_EQ(view().EmojiIcon(1), nullptr);
}

TEST_F(HudVersus, AnEmojiPressGoesOutAndClosesThePanel) {
    std::vector<int> sent;
    controllers.Versus->OnEmojiSent().Subscribe([&](int id) { sent.push_back(id); });
    EXPECT_FALSE(view().EmojiPanelOpen());
    view().ShowEmojisClicked();
    EXPECT_TRUE(view().EmojiPanelOpen());
    // Invokes the button's click event directly, so the wiring from the fifth button to the id 5
    // is covered without pointer input.
    view().entity()->transform()->Find("Emojis/Emoji5")->entity()->GetComponent<platform::ui::Button>()->onClick.Invoke();
    EXPECT_EQ(sent, std::vector<int>{5});
    EXPECT_FALSE(view().EmojiPanelOpen());
}

TEST_F(HudVersus, AFinishedRacersRowShowsTheChequeredStripeScrolling) {
    Join(1, "A", {0.0f, 0.0f, 10.0f}, false);
    view().UpdatePosList(1, 1, nullptr, "A", false);
    controllers.Versus->UpdateTakeFlag(1, true);
    auto* stripe = view().positionRow(1)->entity()->transform()->Find("TakeFlag")->entity();
    auto& scroll = *stripe->GetComponent<RawImageTileOffsetAnimation>();
    EXPECT_TRUE(stripe->activeSelf());
    Frames(10);
    const float moved = scroll.offset();
    EXPECT_GT(moved, 0.0f);
    scroll.Animate();
    Frames(10);
    // Ten frames move the stripe by one step, so twenty give twice that; a second scroll running
    // alongside would have given three times.
    EXPECT_NEAR(scroll.offset(), 2.0f * moved, 1e-4f) << "a second Animate starts no second scroll";
    controllers.Versus->StopAllTakeFlag();
    Frames(10);
    // Stopping freezes the offset where it is; it does not go back to zero.
    EXPECT_NEAR(scroll.offset(), 2.0f * moved, 1e-4f);
    controllers.Versus->UpdateTakeFlag(1, false);
    EXPECT_FALSE(stripe->activeSelf());
}

TEST_F(HudVersus, RaceEndsInCountsDownFromSevenThenTimeIsUp) {
    controllers.Versus->ShowFirstPlayerFinished();
    const Text& label = *view().entity()->transform()->Find("RaceEndsIn")->entity()->GetComponent<Text>();
    // Twelve frames are 3 s and the label is still hidden; the thirteenth shows "7". With the 27
    // frames after it that makes 40 x 0.25 = 10 s, when the time is up.
    Frames(12, 0.25f);
    EXPECT_FALSE(label.entity()->activeSelf()) << "nothing before seven seconds are left";
    Frames(1, 0.25f);
    EXPECT_TRUE(label.entity()->activeSelf());
    EXPECT_EQ(label.text(), "7");
    Frames(27, 0.25f);
    EXPECT_EQ(label.text(), "hud.time_is_up");
    // Hiding must cancel the running countdown along with its fade. Otherwise the two seconds
    // after Show would still take the label away.
    controllers.Versus->Hide();
    controllers.Versus->Show();
    Frames(8, 0.25f);
    EXPECT_TRUE(label.entity()->activeSelf()) << "hiding stopped the countdown, so nothing fades it";
}

}  // namespace
}  // namespace torvane
