/*
 * Turns chest actions into queued requests on the shared handler. Slot chests are addressed by
 * index, a pending chest by its item id, and the daily and free chests by their route alone.
 * Nothing is checked or remembered here, so a bad index or id is sent as given.
 */
#include "metagame/providers/ChestProvider.h"

#include "metagame/client/RequestParams.h"
#include "metagame/providers/MetagameRoutes.h"

namespace torvane {

using MetagameClient::ErrorResponsePtr;
using MetagameClient::RequestParams;

ChestProvider::ChestProvider(std::shared_ptr<MetagameClient::IMetagameRequestHandler> handler) : _handler(std::move(handler)) {}

// Starting an unlock yields no chest contents, so its task carries just an error pointer, unlike
// the opening calls with their OpenChestResponse.
Task<ErrorResponsePtr> ChestProvider::StartUnlockingChestSlot(std::int32_t slotIndex) {
    Json parameters = Json::object();
    parameters["Slot"] = RequestParams::Value(slotIndex);
    return _handler->Request(std::string(MetagameRoutes::StartUnlockingChest), std::move(parameters));
}

Task<ChestProvider::OpenResult> ChestProvider::UnlockChestSlot(std::int32_t slotIndex, std::int32_t localCost) {
    Json parameters = Json::object();
    parameters["Slot"] = RequestParams::Value(slotIndex);
    // Sent only on the early opening, the one slot call that has a cost; OpenChestSlot sends the
    // slot alone.
    parameters["Gems"] = RequestParams::Value(localCost);
    return _handler->Request<OpenChestResponse>(std::string(MetagameRoutes::OpenChestEarly), std::move(parameters));
}

Task<ChestProvider::OpenResult> ChestProvider::OpenChestSlot(std::int32_t slotIndex) {
    Json parameters = Json::object();
    parameters["Slot"] = RequestParams::Value(slotIndex);
    return _handler->Request<OpenChestResponse>(std::string(MetagameRoutes::OpenChest), std::move(parameters));
}

Task<ChestProvider::OpenResult> ChestProvider::OpenPendingChest(const UniqueId& pendingChestItemId) {
    Json parameters = Json::object();
    parameters["ChestId"] = RequestParams::Value(pendingChestItemId);
    return _handler->Request<OpenChestResponse>(std::string(MetagameRoutes::OpenPendingChest), std::move(parameters));
}

Task<ChestProvider::OpenResult> ChestProvider::OpenDailyChest() {
    // The route already says which chest is meant, so the parameters are an empty object.
    return _handler->Request<OpenChestResponse>(std::string(MetagameRoutes::OpenDailyChest), Json::object());
}

Task<ChestProvider::OpenResult> ChestProvider::OpenFreeChest() {
    return _handler->Request<OpenChestResponse>(std::string(MetagameRoutes::OpenFreeChest), Json::object());
}

}  // namespace torvane
