/*
 * Joins a store's address scheme with the app's id and passes it to the opener each presenter
 * holds; the factory builds only the Android one.
 */
#include "app/StorePresenterFactory.h"

#include "foundation/core/Logger.h"

namespace torvane::app {

void AndroidStorePresenter::Present() { _open("market://details?id=" + std::string(PackageName)); }

void IosStorePresenter::Present() { _open("itms-apps://itunes.apple.com/app/id" + std::string(AppStoreId)); }

StorePresenterFactory::StorePresenterFactory(OpenUrl open) : _open(std::move(open)) {
    // Calling an empty std::function throws, so a missing opener becomes one that logs.
    if (!_open) _open = [](const std::string& url) { Logger::LogInfo("Store page: {0}", url); };
}

std::unique_ptr<IStorePresenter> StorePresenterFactory::CreateStorePresenter() const {
    return std::make_unique<AndroidStorePresenter>(_open);
}

}  // namespace torvane::app
