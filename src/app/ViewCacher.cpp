#include "app/ViewCacher.h"

#include "app/ScreenStandInController.h"
#include "screens/store/StoreView.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/popups/ContentFreePopUps.h"

namespace torvane::app {

namespace {

// The menu screens cached besides the background and the store: home, top bar, bottom bar, car
// selection, training, tours, finding match and decks, each a stand-in screen for now.
constexpr int kMenuScreens = 8;

}  // namespace

void ViewCacher::CacheMenuViews() {
    _viewLoader.ClearCache();
    _viewLoader.CacheView<views::MenusBgView>(views::MenusBgController::GetViewName<views::MenusBgController>(), 1);
    _viewLoader.CacheView<ScreenStandInView>(ScreenStandInController::GetViewName<ScreenStandInController>(), kMenuScreens);
    _viewLoader.CacheView<screens::StoreView>(screens::StoreView::kClassName, 1);
}

void ViewCacher::CacheHudViews() { _viewLoader.ClearCache(); }

}  // namespace torvane::app
