#include "app/ViewCacher.h"

#include "app/ScreenStandInController.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/popups/ContentFreePopUps.h"

namespace torvane::app {

namespace {

// The menu screens cached besides the background: home, top bar, bottom bar, car selection,
// training, tours, finding match, decks and store, each a stand-in screen for now.
constexpr int kMenuScreens = 9;

}  // namespace

void ViewCacher::CacheMenuViews() {
    _viewLoader.ClearCache();
    _viewLoader.CacheView<views::MenusBgView>(views::MenusBgController::GetViewName<views::MenusBgController>(), 1);
    _viewLoader.CacheView<ScreenStandInView>(ScreenStandInController::GetViewName<ScreenStandInController>(), kMenuScreens);
}

void ViewCacher::CacheHudViews() { _viewLoader.ClearCache(); }

}  // namespace torvane::app
