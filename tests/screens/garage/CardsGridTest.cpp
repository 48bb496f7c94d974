/*
 * Builds a card grid from sixty items and checks that it makes cards just for the rows near the
 * viewport, then reuses them while scrolling. SetUp makes a profile, repeats its engines into the
 * list and loads the view; the test hands that list to the view, lays out the canvas and counts
 * the CardItem objects in the world. Row and card counts are worked out from the column count the
 * view reports, so the checks follow the layout and not a fixed width. Layout has to run after
 * Setup and again after ScrollTo before the rows are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "metagame/support/ProfileFixture.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecycledListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "screens/garage/CardItem.h"
#include "screens/garage/CardsView.h"
#include "screens/rankings/RankingsFixture.h"
#include "views/ResourcePoolViewLoader.h"

namespace torvane::screens {
namespace {

// The cards screen's grid over a long list: the shipped engines repeated to sixty entries.
class CardsGrid : public testing::RankingsWorld {
protected:
    void SetUp() override {
        RankingsWorld::SetUp();
        profile = std::make_unique<PrivateProfile>(torvane::testing::ReadLoginAnswer(torvane::testing::LoginAnswerJson()), analytics,
                                                   torvane::testing::ShippedConfig(), clock);
        const auto engines = profile->Inventory().GetAllEngines();
        auto list = std::make_shared<std::vector<std::shared_ptr<ItemData::BaseItem>>>();
        while (list->size() < 60) list->push_back(engines[list->size() % engines.size()]);
        items = list;
        loader = std::make_unique<views::ResourcePoolViewLoader>(&canvas->root());
        view = &loader->LoadView<CardsView>();
        view->Present(false);
    }
    void TearDown() override {
        // The view belongs to the loader, so the pointer is dropped first, and the loader goes
        // while the canvas it was given still stands.
        view = nullptr;
        loader.reset();
        profile.reset();
        RankingsWorld::TearDown();
    }
    int CardsMade() const { return static_cast<int>(platform::engine::Object::FindAllOfType<CardItem>().size()); }

    torvane::testing::PreferenceFile prefs;
    torvane::testing::SettableClock clock;
    std::shared_ptr<torvane::testing::RecordingAnalytics> analytics = std::make_shared<torvane::testing::RecordingAnalytics>();
    std::unique_ptr<PrivateProfile> profile;
    std::shared_ptr<const std::vector<std::shared_ptr<ItemData::BaseItem>>> items;
    std::unique_ptr<views::ResourcePoolViewLoader> loader;
    CardsView* view = nullptr;
};

TEST_F(CardsGrid, MakesTheCardsOfTheRowsInViewOnlyAndHandsThemToTheRowsScrolledIn) {
    view->Setup({items, (*items)[0]->GetUniqueId()});
    canvas->UpdateLayout();
    const int columns = view->Columns();
    ASSERT_GE(columns, 2) << "the width holds more than one card";
    // Division rounded up: with 7 columns, (60 + 6) / 7 gives 9 rows, eight full ones and one of 4
    // cards.
    const int rows = (60 + columns - 1) / columns;
    ASSERT_EQ(view->Grid().itemCount(), rows);
    // A row half scrolled in counts: at most one row more than the viewport's height holds.
    const float viewHeight = platform::ui::RectTransform::Of(*view->Grid().entity()).rect().height;
    const int inView = static_cast<int>(std::ceil(viewHeight / (CardsView::kCardHeight + CardsView::kSpacing))) + 1;
    // Without this the limits on cards made would hold even for a grid that made all sixty.
    ASSERT_LT(inView, rows);
    EXPECT_LE(CardsMade(), inView * columns) << "no card for the rows out of view";
    EXPECT_EQ(CardsMade() % columns, 0) << "whole rows";
    EXPECT_TRUE(view->Grid().RowOf(0));
    EXPECT_FALSE(view->Grid().RowOf(rows - 1));

    // Grid() gives a const list and scrolling changes it, hence the cast.
    const_cast<platform::ui::RecycledListView&>(view->Grid()).ScrollTo(rows - 1);
    canvas->UpdateLayout();
    ASSERT_TRUE(view->Grid().RowOf(rows - 1)) << "the last row is shown";
    EXPECT_FALSE(view->Grid().RowOf(0));
    EXPECT_LE(CardsMade(), inView * columns) << "the rows scrolled in take the cards of those scrolled out";
    // The last row holds the list's last items and hides the places past its end.
    int shownInLast = 0;
    for (auto* card : platform::engine::Object::FindAllOfType<CardItem>()) {
        // A card counts for the last row when its parent is that row's root; reused cards past the
        // end of the list stay there but inactive, so activeSelf leaves them out.
        const auto* row = card->entity()->transform()->parent();
        if (row && row->entity() == view->Grid().RowOf(rows - 1)->root() && card->entity()->activeSelf()) ++shownInLast;
    }
    // With 7 columns and 9 rows this is 60 - 56 = 4.
    EXPECT_EQ(shownInLast, 60 - (rows - 1) * columns);
    // Repeated engines count once for each place they take in the list, so the figure is out of
    // sixty and not out of the distinct engines.
    const auto owned = std::count_if(items->begin(), items->end(), [](const auto& item) { return item->Owned(); });
    EXPECT_EQ(view->ItemsFound().text(), std::to_string(owned) + "/60") << "every item counts, shown or not";
}

}  // namespace
}  // namespace torvane::screens
