/*
 * Checks the two building blocks of the rankings screen, a member's row and a tab, on instances of
 * their real templates. Each test makes an instance under the canvas, gets the item through On,
 * sets it up and reads the parts back by reference name. Several tests set the same instance up
 * twice, since a reused row or tab must not keep anything from its earlier state.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "screens/rankings/RankItem.h"
#include "screens/rankings/RankingTabItem.h"
#include "screens/rankings/RankingsFixture.h"

namespace torvane::screens {
namespace {

using platform::engine::Color;
using platform::ui::Image;
using platform::ui::Text;
using platform::ui::UiInstance;
using platform::ui::UiTemplate;

class RankingItems : public testing::RankingsWorld {
protected:
    UiInstance Row() { return UiTemplate::LoadOrThrow(RankItem::kTemplateName)->Instantiate(&canvas->root()); }
    UiInstance Tab() { return UiTemplate::LoadOrThrow(RankingTabItem::kTemplateName)->Instantiate(&canvas->root()); }
    static Color Tint(const UiInstance& row, const char* reference) { return row.Get<Image>(reference).color(); }
    // A member with only the fields that decide the tint; the others keep their defaults.
    static RankItem::RankMemberInfo Place(int rank, bool own = false) {
        RankItem::RankMemberInfo info;
        info.Name = "Marta";
        info.Rank = rank;
        // PublicId is a yes-or-no mark here: true makes the row the player's own.
        info.PublicId = own;
        return info;
    }
};

TEST_F(RankingItems, PlacesOneToThreeTakeTheirTintsAndThePlayersRowTakesHisWhateverThePlace) {
    // Never set up, so it keeps the template's colours as the reference for places without a tint.
    const UiInstance templateRow = Row();
    // The tint is a pointer to member, so each case names which colour to read from the row's own
    // item. The player's colour wins over the place: rank 1 takes the first-place tint for others
    // but the player's tint on his own row.
    struct Case {
        int rank;
        bool own;
        Color RankItem::*tint;  // null: the template's own
    };
    const Case cases[] = {
        {1, false, &RankItem::_1placeBgColor},     {2, false, &RankItem::_2placeBgColor},    {3, false, &RankItem::_3placeBgColor},
        {2, true, &RankItem::_playerNameBgColor},  {1, true, &RankItem::_playerNameBgColor}, {4, false, nullptr},
        {57, true, &RankItem::_playerNameBgColor},
    };
    for (const Case& c : cases) {
        const UiInstance row = Row();
        RankItem& item = RankItem::On(row);
        item.Setup(Place(c.rank, c.own), true);
        // Both backgrounds of a row must carry the same choice.
        for (const char* background : {"_placeBg", "_nameBg"}) {
            const Color expected = c.tint ? item.*c.tint : Tint(templateRow, background);
            EXPECT_EQ(Tint(row, background), expected) << background << ", rank " << c.rank << (c.own ? ", own row" : "");
        }
        EXPECT_EQ(row.Get<Text>("_place").text(), std::to_string(c.rank));
    }
}

TEST_F(RankingItems, ARowSetUpAgainForALowerPlaceGetsTheTemplatesTintBack) {
    const UiInstance row = Row();
    const Color placeTint = Tint(row, "_placeBg");
    const Color nameTint = Tint(row, "_nameBg");
    RankItem& item = RankItem::On(row);
    // First place tints the row, then place 12 has none of its own. Without a reset the row would
    // keep the first-place colours.
    item.Setup(Place(1), false);
    item.Setup(Place(12), false);
    EXPECT_EQ(Tint(row, "_placeBg"), placeTint);
    EXPECT_EQ(Tint(row, "_nameBg"), nameTint);
}

TEST_F(RankingItems, ATimeRowShowsTwoDecimalsAndItsCarAndATrophyRowNeverShowsTheTimePart) {
    const auto flag = std::make_shared<platform::ui::Sprite>();
    const auto car = std::make_shared<platform::ui::Sprite>();
    const RankItem::RankMemberInfo info{"You", 2, car, "Lv. 3", 83.456f, true, 310, flag};

    const UiInstance timeRow = Row();
    RankItem::On(timeRow).Setup(info, true);
    // 83.456 is rounded to two decimals, not cut off, which would give 83.45.
    EXPECT_EQ(timeRow.Get<Text>("_time").text(), "83.46");
    EXPECT_EQ(timeRow.Get<Text>("_carLevel").text(), "Lv. 3");
    EXPECT_EQ(timeRow.Get<Image>("_car").sprite(), car);
    EXPECT_EQ(timeRow.Get<Image>("_flag").sprite(), flag);
    EXPECT_EQ(timeRow.Get<Text>("_name").text(), "You");
    EXPECT_TRUE(timeRow.Object("_timeGroup").activeSelf());
    EXPECT_FALSE(timeRow.Object("_trophyGroup").activeSelf());

    const UiInstance trophyRow = Row();
    RankItem& trophyItem = RankItem::On(trophyRow);
    // Set up as a time row first, so that the time part is showing and the second set-up has
    // something to hide.
    trophyItem.Setup(info, true);
    trophyItem.Setup(info, false);
    EXPECT_FALSE(trophyRow.Object("_timeGroup").activeSelf()) << "not even after a time set-up of the same row";
    EXPECT_TRUE(trophyRow.Object("_trophyGroup").activeSelf());
    EXPECT_EQ(trophyRow.Get<Text>("_trophies").text(), "310");
    EXPECT_EQ(trophyItem.MemberInfo().Rank, 2);
}

TEST_F(RankingItems, TheTrophyTabAnswersTheEmptyIdAndAClickWithoutListenersDoesNothing) {
    const UiInstance trophyInstance = Tab();
    RankingTabItem& trophies = RankingTabItem::On(trophyInstance);
    // A null track makes this the trophy tab, which answers with the empty id.
    trophies.Setup(nullptr);
    EXPECT_EQ(trophies.TrackId(), UniqueId::Empty);
    // Nobody has subscribed yet; the click must pass without a crash.
    trophyInstance.root()->GetComponent<platform::ui::Button>()->onClick.Invoke();

    const UiInstance trackInstance = Tab();
    RankingTabItem& track = RankingTabItem::On(trackInstance);
    track.Setup(testing::Track(testing::kHarbour));
    EXPECT_EQ(track.TrackId(), testing::kHarbour);
    std::vector<UniqueId> selected;
    track.OnTabSelected.Subscribe([&](UniqueId id) { selected.push_back(id); });
    trackInstance.root()->GetComponent<platform::ui::Button>()->onClick.Invoke();
    // Comparing the whole list also proves that one click reports exactly once.
    EXPECT_EQ(selected, std::vector<UniqueId>{testing::kHarbour});
}

// The tab's root has its own layout element, so it must copy width and height from whichever group
// is active. Otherwise the layout would go on using the size of the hidden look.
TEST_F(RankingItems, ATabTakesTheSizeOfTheLookItShows) {
    const UiInstance instance = Tab();
    RankingTabItem& tab = RankingTabItem::On(instance);
    tab.Setup(nullptr);
    const auto* own = instance.root()->GetComponent<platform::ui::LayoutElement>();
    const auto* active = instance.Object("_activeGroup").GetComponent<platform::ui::LayoutElement>();
    const auto* inactive = instance.Object("_inactiveGroup").GetComponent<platform::ui::LayoutElement>();
    // All three pointers are dereferenced below, so a missing component has to end the test here.
    ASSERT_TRUE(own && active && inactive);
    // If both looks had one width, the width checks below would pass even when the tab never
    // changed size.
    ASSERT_NE(active->preferredWidth, inactive->preferredWidth) << "the template's looks differ in size";
    // Goes back to true at the end, so the switch is tested in both directions.
    for (bool state : {true, false, true}) {
        tab.SetState(state);
        const auto* shown = state ? active : inactive;
        EXPECT_EQ(instance.Object("_activeGroup").activeSelf(), state);
        EXPECT_EQ(instance.Object("_inactiveGroup").activeSelf(), !state);
        EXPECT_EQ(own->preferredWidth, shown->preferredWidth);
        EXPECT_EQ(own->preferredHeight, shown->preferredHeight);
    }
}

}  // namespace
}  // namespace torvane::screens
