#include "app/ViewCacher.h"

#include "screens/garage/CarSelectionView.h"
#include "screens/garage/CardsView.h"
#include "screens/garage/DecksView.h"
#include "screens/home/BottomBarView.h"
#include "screens/home/HomeView.h"
#include "screens/home/TopBarView.h"
#include "screens/store/StoreView.h"
#include "screens/tours/FindingMatchPopUpController.h"
#include "screens/tours/TourSelectionController.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/popups/ContentFreePopUps.h"

namespace torvane::app {

// Every menu screen a player reaches from Home, one view each, so that none is made on the way.
void ViewCacher::CacheMenuViews() {
    _viewLoader.ClearCache();
    _viewLoader.CacheView<views::MenusBgView>(views::MenusBgController::GetViewName<views::MenusBgController>(), 1);
    _viewLoader.CacheView<screens::HomeView>(screens::HomeView::kClassName, 1);
    _viewLoader.CacheView<screens::TopBarView>(screens::TopBarView::kClassName, 1);
    _viewLoader.CacheView<screens::BottomBarView>(screens::BottomBarView::kClassName, 1);
    _viewLoader.CacheView<screens::StoreView>(screens::StoreView::kClassName, 1);
    // The garage's screens; the cards screen too, so that it opens without making its cards again.
    _viewLoader.CacheView<screens::DecksView>(screens::DecksView::kClassName, 1);
    _viewLoader.CacheView<screens::CarSelectionView>(screens::CarSelectionView::kClassName, 1);
    _viewLoader.CacheView<screens::CardsView>(screens::CardsView::kClassName, 1);
    _viewLoader.CacheView<screens::TourSelectionView>(screens::TourSelectionView::kClassName, 1);
    _viewLoader.CacheView<screens::FindingMatchPopUpView>(screens::FindingMatchPopUpView::kClassName, 1);
}

void ViewCacher::CacheHudViews() { _viewLoader.ClearCache(); }

}  // namespace torvane::app
