#pragma once

#include <memory>

#include "config/items/ItemData.h"
#include "foundation/tasks/Task.h"

namespace torvane {
class PrivateProfile;
class StoreProvider;
namespace Store {
class Store;
}
}  // namespace torvane

namespace torvane::screens {

// How an upgrade of a car or part ended.
enum class UpgradeOutcome {
    // Paid, levelled and told to the server, which took it.
    Done,
    // The store refused the order: nothing changed and the server was not told.
    Refused,
    // The server refused it: the level, the coins and the cards were given back.
    RolledBack,
};

// Buys the item's next master level in soft currency through the store (which takes the coins
// and grants the level), then takes the level's cards off the item and tells the server. The
// local change comes first, so the screens show it at once; the order's error is looked at
// before any card is taken, and a refusal by the server undoes the whole change.
Task<UpgradeOutcome> UpgradeItem(std::shared_ptr<Store::Store> store, std::shared_ptr<StoreProvider> provider,
                                 std::shared_ptr<PrivateProfile> profile, std::shared_ptr<ItemData::BaseItem> item);

}  // namespace torvane::screens
