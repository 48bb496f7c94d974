/*
 * Queues pack and upgrade purchases on the shared handler; the tasks carry an error pointer and no
 * goods.
 */
#include "metagame/providers/StoreProvider.h"

#include "metagame/client/RequestParams.h"
#include "metagame/providers/MetagameRoutes.h"

namespace torvane {

using MetagameClient::ErrorResponsePtr;
using MetagameClient::RequestParams;

StoreProvider::StoreProvider(std::shared_ptr<MetagameClient::IMetagameRequestHandler> handler) : _handler(std::move(handler)) {}

Task<ErrorResponsePtr> StoreProvider::BuyPack(const UniqueId& packId) {
    Json parameters = Json::object();
    parameters["PackId"] = RequestParams::Value(packId);
    return _handler->Request(std::string(MetagameRoutes::BuyPack), std::move(parameters));
}

Task<ErrorResponsePtr> StoreProvider::BuyCarUpgrade(const ACarPartConfig::UpgradeLevel& upgrade, ACarPartConfig::CarPartIdentifier part) {
    Json parameters = Json::object();
    // The level supplies both ids, its own and that of the car it upgrades, so the two cannot
    // disagree.
    parameters["UpgradeId"] = RequestParams::Value(upgrade.GetUniqueId());
    parameters["ItemId"] = RequestParams::Value(upgrade.CarId());
    // The part comes from the caller and is not compared with the level.
    parameters["PartName"] = RequestParams::Value(part);
    return _handler->Request(std::string(MetagameRoutes::BuyCarUpgrade), std::move(parameters));
}

}  // namespace torvane
