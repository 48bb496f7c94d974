#include "app/ViewCacher.h"

#include "app/ScreenStandInController.h"
#include "screens/tours/FindingMatchPopUpController.h"
#include "screens/tours/TourSelectionController.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/popups/ContentFreePopUps.h"

namespace torvane::app {

namespace {

// The stand-in screens cached besides the background, the tours and the finding match: home,
// top bar, bottom bar, car selection, training, decks and store.
constexpr int kMenuScreens = 7;

}  // namespace

void ViewCacher::CacheMenuViews() {
    _viewLoader.ClearCache();
    _viewLoader.CacheView<views::MenusBgView>(views::MenusBgController::GetViewName<views::MenusBgController>(), 1);
    _viewLoader.CacheView<ScreenStandInView>(ScreenStandInController::GetViewName<ScreenStandInController>(), kMenuScreens);
    _viewLoader.CacheView<screens::TourSelectionView>(screens::TourSelectionView::kClassName, 1);
    _viewLoader.CacheView<screens::FindingMatchPopUpView>(screens::FindingMatchPopUpView::kClassName, 1);
}

void ViewCacher::CacheHudViews() { _viewLoader.ClearCache(); }

}  // namespace torvane::app
