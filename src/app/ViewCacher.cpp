#include "app/ViewCacher.h"

#include "app/ScreenStandInController.h"
#include "screens/home/BottomBarView.h"
#include "screens/home/HomeView.h"
#include "screens/home/TopBarView.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/popups/ContentFreePopUps.h"

namespace torvane::app {

namespace {

// The menu screens cached besides the background and the home screen with its bars: car
// selection, training, tours, finding match, decks and store, each a stand-in screen for now.
constexpr int kMenuScreens = 6;

}  // namespace

void ViewCacher::CacheMenuViews() {
    _viewLoader.ClearCache();
    _viewLoader.CacheView<views::MenusBgView>(views::MenusBgController::GetViewName<views::MenusBgController>(), 1);
    _viewLoader.CacheView<screens::HomeView>(screens::HomeView::kClassName, 1);
    _viewLoader.CacheView<screens::TopBarView>(screens::TopBarView::kClassName, 1);
    _viewLoader.CacheView<screens::BottomBarView>(screens::BottomBarView::kClassName, 1);
    _viewLoader.CacheView<ScreenStandInView>(ScreenStandInController::GetViewName<ScreenStandInController>(), kMenuScreens);
}

void ViewCacher::CacheHudViews() { _viewLoader.ClearCache(); }

}  // namespace torvane::app
