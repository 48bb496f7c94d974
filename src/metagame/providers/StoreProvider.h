#pragma once

#include <memory>

#include "config/cars/ACarPartConfig.h"
#include "foundation/core/UniqueId.h"
#include "metagame/client/IMetagameRequestHandler.h"

namespace torvane {

// Pack purchases and part upgrades, queued after the store has applied them locally.
class StoreProvider {
public:
    explicit StoreProvider(std::shared_ptr<MetagameClient::IMetagameRequestHandler> handler);

    Task<MetagameClient::ErrorResponsePtr> BuyPack(const UniqueId& packId);
    // The level names itself and the item it belongs to; part gives the part's name.
    Task<MetagameClient::ErrorResponsePtr> BuyCarUpgrade(const ACarPartConfig::UpgradeLevel& upgrade,
                                                         ACarPartConfig::CarPartIdentifier part);

private:
    std::shared_ptr<MetagameClient::IMetagameRequestHandler> _handler;
};

}  // namespace torvane
