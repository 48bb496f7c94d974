/*
 * Sends profile edits, deck changes and the free-coins claim through the shared handler. The name
 * change goes off the queue, while the other two are queued and return a task whose result tells
 * of an error.
 */
#include "metagame/providers/ProfileProvider.h"

#include "metagame/client/RequestParams.h"
#include "metagame/providers/MetagameRoutes.h"

namespace torvane {

using MetagameClient::ErrorResponsePtr;
using MetagameClient::RequestParams;

ProfileProvider::ProfileProvider(std::shared_ptr<MetagameClient::IMetagameRequestHandler> handler) : _handler(std::move(handler)) {}

void ProfileProvider::ChangeNameAndFlag(const std::string& name, const UniqueId& flagId, const UniqueId& profileImageId) {
    Json parameters = Json::object();
    parameters["Name"] = RequestParams::Value(name);
    // Key spelling varies: "FlagID" and "ItemID" end in capitals, "ProfileImageId" does not. Keep
    // each as it is, since JSON keys are case-sensitive.
    parameters["FlagID"] = RequestParams::Value(flagId);
    parameters["ProfileImageId"] = RequestParams::Value(profileImageId);
    // The returned task is dropped, so the caller has nothing to wait on.
    _handler->RequestOffQueue(std::string(MetagameRoutes::ChangeName), std::move(parameters));
}

Task<ErrorResponsePtr> ProfileProvider::EquipItemOnDeck(std::int32_t deckSlot, const UniqueId& itemId) {
    Json parameters = Json::object();
    parameters["DeckSlot"] = RequestParams::Value(deckSlot);
    parameters["ItemID"] = RequestParams::Value(itemId);
    return _handler->Request(std::string(MetagameRoutes::EquipItemOnDeck), std::move(parameters));
}

Task<ErrorResponsePtr> ProfileProvider::GetFreeCoins() {
    return _handler->Request(std::string(MetagameRoutes::GetFreeCoins), Json::object());
}

}  // namespace torvane
