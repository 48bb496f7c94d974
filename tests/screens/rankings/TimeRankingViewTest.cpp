/*
 * Checks the rankings view on its own, with no controller and no server. The fixture loads the
 * view, presents it and gives it a small model of two tracks, one car and two flags; Fill() then
 * hands it rankings through SetInfo. Tabs and rows are looked up by track id, with UniqueId::Empty
 * standing for the trophy tab. The tests select or click tabs and read which rows are active, and
 * the last one renders the view offscreen and samples pixels.
 */
#include "screens/rankings/TimeRankingView.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "screens/rankings/RankingsFixture.h"
#include "support/LogCapture.h"
#include "support/Offscreen.h"
#include "views/ResourcePoolViewLoader.h"

namespace torvane::screens {
namespace {

using platform::engine::Color;
using platform::engine::Color32;
using platform::engine::Entity;
using testing::kCanyon;
using testing::kDefaultFlag;
using testing::kFrance;
using testing::kHarbour;
using testing::kWasp;
using TimeMember = TimeRankingResponse::RankMember;
using TrophyMember = TrophyRankingResponse::RankList::RankMember;

// The braces fill the struct by position, so the values must follow its order: name, car, car
// level, time, own, position, flag. The car level is fixed at 3, which is why the tests expect
// "Lv. 3".
TimeMember Lap(std::string name, int position, float time, bool own = false) {
    return {std::move(name), kWasp, 3, time, own, position, kFrance};
}
// Here the own flag comes straight after the name, unlike in a lap.
TrophyMember Trophies(std::string name, int position, int trophies, bool own = false) {
    return {std::move(name), own, position, trophies, kFrance};
}

class TimeRankingViewTest : public testing::RankingsWorld {
protected:
    void SetUp() override {
        RankingsWorld::SetUp();
        loader = std::make_unique<views::ResourcePoolViewLoader>(&canvas->root());
        view = &loader->LoadView<TimeRankingView>();
        view->Present(false);
        TimeRankingModel model;
        model.Tracks = testing::Table({testing::Track(kHarbour), testing::Track(kCanyon)});
        model.Cars = testing::Table({testing::Car(kWasp, "Cars/Wasp/CarIcon")});
        // The flag made with true is the one the view falls back to for an id it does not know.
        model.Flags = testing::Table({testing::Flag(kFrance, "", false), testing::Flag(kDefaultFlag, "", true)});
        view->Setup(model);
    }
    // Harbour: the player is second among the rows. Canyon: he is 57th, sent as the requestor
    // only. Trophies: sent out of order, the player outside the top.
    void Fill() {
        OrderedMap<UniqueId, TimeRankingResponse::RankList> rankings;
        // The player is sent twice, as a row and as the requestor. The view must notice that he is
        // already listed and leave his separate row out.
        rankings.Add(kHarbour, {std::vector{Lap("Marta", 1, 81.2f), Lap("You", 2, 83.456f, true), Lap("Jonas", 3, 84.0f)},
                                Lap("You", 2, 83.456f, true)});
        rankings.Add(kCanyon, {std::vector{Lap("Ines", 1, 94.9f), Lap("Oliver", 2, 95.1f)}, Lap("You", 57, 104.9f, true)});
        // Marta and Piotr share place 2 and are sent after Jonas, who is third. Sorting by place
        // has to keep the sent order of equals: Ines, Marta, Piotr, Jonas.
        TrophyRankingResponse::RankList trophies{
            std::vector{Trophies("Jonas", 3, 1480), Trophies("Ines", 1, 2210), Trophies("Marta", 2, 1935), Trophies("Piotr", 2, 1900)},
            Trophies("You", 42, 310, true)};
        view->SetInfo(rankings, trophies);
    }
    // Goes through the rows of all three tabs, whichever is selected, and keeps the active ones.
    // Rows left showing from another tab would therefore turn up as extra names.
    std::vector<std::string> ShownNames() const {
        std::vector<std::string> names;
        for (UniqueId key : {UniqueId::Empty, kHarbour, kCanyon}) {
            for (const RankItem* row : view->Rows(key)) {
                if (row->entity()->activeSelf()) names.push_back(row->MemberInfo().Name);
            }
        }
        return names;
    }
    Entity& Object(const char* reference) const { return view->instance().Object(reference); }
    bool PlayerRowShown() const { return Object("_localPlayerGroup").activeSelf(); }
    // Nothing checks what Find returns, so the row template has to keep a child at this path.
    static bool TimePartShown(const RankItem& row) { return row.transform()->Find("NameBg/TimeGroup")->entity()->activeSelf(); }
    // Raises the button's click event directly, with no pointer position or hit test involved.
    void ClickTab(std::size_t index) const { view->Tabs()[index]->entity()->GetComponent<platform::ui::Button>()->onClick.Invoke(); }

    std::unique_ptr<views::ResourcePoolViewLoader> loader;
    // Set in SetUp from the reference that LoadView returns; the fixture does not delete it.
    TimeRankingView* view = nullptr;
};

TEST_F(TimeRankingViewTest, TheLoadingPanelCoversTheViewUntilSetInfoWhichOpensTheTrophyTab) {
    // Setup has already run by now, so the model alone does not lift the loading panel.
    EXPECT_TRUE(Object("_loadingPanel").activeSelf());
    EXPECT_FALSE(PlayerRowShown());
    Fill();
    EXPECT_FALSE(Object("_loadingPanel").activeSelf());
    ASSERT_EQ(view->Tabs().size(), 3u);
    EXPECT_EQ(view->Tabs()[0]->TrackId(), UniqueId::Empty);
    EXPECT_NE(view->Tabs()[0]->Thumb().sprite(), nullptr) << "the trophy tab has its picture";
    EXPECT_EQ(view->Tabs()[1]->TrackId(), kHarbour);
    EXPECT_EQ(view->Tabs()[2]->TrackId(), kCanyon);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Ines", "Marta", "Piotr", "Jonas"})) << "by place, equal places in sent order";
    ASSERT_TRUE(PlayerRowShown());
    EXPECT_EQ(view->LocalPlayerRankItem().MemberInfo().Rank, 42);
    EXPECT_FALSE(TimePartShown(view->LocalPlayerRankItem())) << "the trophy tab's own row is in trophy form";
}

TEST_F(TimeRankingViewTest, SelectTabShowsThatTabsRowsAndThePlayersOwnRowOnlyWhenNoneOfThemIsHis) {
    Fill();
    struct Case {
        UniqueId tab;
        std::vector<std::string> names;
        int playerRowRank;  // 0: hidden
    };
    // The order matters, because all cases run on the same view. Harbour comes back last to show
    // that rows hidden on the way reappear. Canyon follows the trophy tab that Fill() opened, so
    // the player's row must get its time part back, and lose it again on the next case.
    const Case cases[] = {
        {kHarbour, {"Marta", "You", "Jonas"}, 0},
        {kCanyon, {"Ines", "Oliver"}, 57},
        {UniqueId::Empty, {"Ines", "Marta", "Piotr", "Jonas"}, 42},
        {kHarbour, {"Marta", "You", "Jonas"}, 0},
    };
    for (const Case& c : cases) {
        view->SelectTab(c.tab);
        EXPECT_EQ(ShownNames(), c.names) << c.tab.ToString();
        // Exactly the selected tab may have its "Active" child on, so the others are checked as
        // well.
        for (const RankingTabItem* tab : view->Tabs()) {
            EXPECT_EQ(tab->transform()->Find("Active")->entity()->activeSelf(), tab->TrackId() == c.tab) << c.tab.ToString();
        }
        EXPECT_EQ(PlayerRowShown(), c.playerRowRank != 0) << c.tab.ToString();
        if (c.playerRowRank != 0) {
            EXPECT_EQ(view->LocalPlayerRankItem().MemberInfo().Rank, c.playerRowRank);
            EXPECT_EQ(TimePartShown(view->LocalPlayerRankItem()), c.tab != UniqueId::Empty) << c.tab.ToString();
        }
    }
    const RankItem& own = *view->Rows(kHarbour)[1];
    EXPECT_TRUE(own.MemberInfo().PublicId);
    // He is second, yet the row has the player's colour: being the player goes before the tint of
    // the place.
    EXPECT_EQ(own.transform()->Find("PlaceBg")->entity()->GetComponent<platform::ui::Image>()->color(), own._playerNameBgColor);
    EXPECT_EQ(own.MemberInfo().SelectedCarLevel, "Lv. 3");
}

TEST_F(TimeRankingViewTest, ATabWithoutASentRequestorHidesThePlayersRow) {
    OrderedMap<UniqueId, TimeRankingResponse::RankList> rankings;
    rankings.Add(kCanyon, {std::vector{Lap("Ines", 1, 94.9f)}, std::nullopt});
    // The empty trophy list has no requestor either, so both tabs have to hide the row.
    view->SetInfo(rankings, {});
    view->SelectTab(kCanyon);
    EXPECT_FALSE(PlayerRowShown());
    view->SelectTab(UniqueId::Empty);
    EXPECT_FALSE(PlayerRowShown());
}

TEST_F(TimeRankingViewTest, ClickedTabsRaiseTheirTrackIdOnceEvenAfterASecondSetInfo) {
    Fill();
    Fill();
    // Runs a frame before counting, so that old rows whose removal waits for the frame are gone as
    // well.
    platform::engine::MainLoop::RunFrame(0.016);
    EXPECT_EQ(view->Rows(kHarbour).size(), 3u);
    // Three Harbour rows, two for Canyon, four for the trophies and the player's own row make 10.
    // Passing true counts inactive rows too, which is needed because only one tab's rows are
    // active at a time.
    EXPECT_EQ(canvas->root().entity()->GetComponentsInChildren<RankItem>(true).size(), 3u + 2u + 4u + 1u)
        << "the first SetInfo's rows are gone";
    std::vector<UniqueId> selected;
    // Subscribed after both SetInfo calls. A tab that had been hooked up twice would put its id in
    // the list twice.
    view->OnTabSelected.Subscribe([&](UniqueId id) { selected.push_back(id); });
    ClickTab(0);
    ClickTab(2);
    EXPECT_EQ(selected, (std::vector<UniqueId>{UniqueId::Empty, kCanyon}));
}

TEST_F(TimeRankingViewTest, UnknownFlagsShowTheDefaultOneAndUnconfiguredTracksGetNoTab) {
    EXPECT_EQ(view->GetFlag(kFrance)->GetUniqueId(), kFrance);
    EXPECT_EQ(view->GetFlag(UniqueId::Parse("00000000-0000-0000-0000-000000000001"))->GetUniqueId(), kDefaultFlag);
    EXPECT_EQ(TimeRankingView::GetLocalizedCarLevel(3), "Lv. 3");

    torvane::testing::LogCapture log;
    const UniqueId unknown = UniqueId::Parse("761d150c-3590-51c8-a10e-f865891679eb");
    OrderedMap<UniqueId, TimeRankingResponse::RankList> rankings;
    // The unknown track is sent first and even has a row, so the check on Tabs()[1] below shows
    // that skipping it leaves no gap before Canyon.
    rankings.Add(unknown, {std::vector{Lap("Nobody", 1, 70.0f)}, std::nullopt});
    rankings.Add(kCanyon, {std::vector{Lap("Ines", 1, 94.9f)}, std::nullopt});
    view->SetInfo(rankings, {});
    ASSERT_EQ(view->Tabs().size(), 2u);
    EXPECT_EQ(view->Tabs()[1]->TrackId(), kCanyon);
    EXPECT_TRUE(view->Rows(unknown).empty());
    EXPECT_TRUE(log.Contains(unknown.ToString()));
}

// Pixels of a 640 x 360 screen, from the bottom left.
struct Spot {
    int x;
    int y;
};
// Below the title row (56 px): the tabs, then the rows.
constexpr Spot kFirstRowPlace{20, 192};
// 44 px below the spot in the first row.
constexpr Spot kSecondRowPlace{20, 148};
constexpr Spot kOwnRowPlace{20, 16};
// The title row ends at 360 - 56 = 304, so this lies 12 px below it, inside the strip of tabs.
constexpr Spot kFirstTab{20, 292};
constexpr Spot kSecondTab{168, 292};

TEST_F(TimeRankingViewTest, TheFilledViewDrawsItsRowsTintsAndTabs) {
    auto offscreen = torvane::testing::Offscreen::Make(kWidth, kHeight);
    ASSERT_TRUE(offscreen);
    // Each call clears to black first, so a pixel cannot keep its colour from an earlier picture.
    const auto draw = [&] {
        offscreen->BeginFrame();
        offscreen->renderer().Clear(Color::Black(), true);
        canvas->Render(offscreen->renderer());
        return offscreen->EndFrame();
    };
    const auto at = [](const platform::render::PixelImage& image, Spot spot) {
        return torvane::testing::ScreenPixel(image, spot.x, spot.y);
    };
    const auto expectNear = [](Color32 seen, Color wanted, const char* what) {
        EXPECT_TRUE(torvane::testing::Near(seen, Color32(wanted))) << what << ": " << torvane::testing::Describe(seen);
    };

    // Drawn before Fill(), while the loading panel is still up.
    const auto loading = draw();
    for (Spot spot : {kFirstRowPlace, kSecondRowPlace, kOwnRowPlace, kFirstTab}) {
        expectNear(at(loading, spot), Color(Color32{0x0B, 0x0F, 0x14, 0xFF}), "the loading panel covers everything");
    }

    Fill();
    view->SelectTab(kHarbour);
    // Serves only as the source of the tints. It is still read after the switch to Canyon, which
    // works because selecting a tab hides the other rows and does not destroy them.
    const RankItem& row = *view->Rows(kHarbour)[0];
    const auto harbour = draw();
    expectNear(at(harbour, kFirstRowPlace), row._1placeBgColor, "first place");
    expectNear(at(harbour, kSecondRowPlace), row._playerNameBgColor, "the player's second place");
    expectNear(at(harbour, kOwnRowPlace), Color(Color32{0x10, 0x18, 0x20, 0xFF}), "no own row below the list");
    expectNear(at(harbour, kFirstTab), Color(Color32{0x4A, 0x55, 0x66, 0xFF}), "inactive trophy tab");
    expectNear(at(harbour, kSecondTab), Color(Color32{0x2F, 0x9E, 0x5B, 0xFF}), "active track tab");

    view->SelectTab(kCanyon);
    const auto canyon = draw();
    // The same spot as the player's second place on Harbour. Oliver is not the player, so here the
    // tint of the place shows.
    expectNear(at(canyon, kSecondRowPlace), row._2placeBgColor, "second place of another player");
    expectNear(at(canyon, kOwnRowPlace), row._playerNameBgColor, "the player's own row below the list");
}

}  // namespace
}  // namespace torvane::screens
