#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/core/UniqueId.h"
#include "metagame/client/IMetagameRequestHandler.h"

namespace torvane {

// Name, flag and picture, deck equipment and the free coins.
class ProfileProvider {
public:
    explicit ProfileProvider(std::shared_ptr<MetagameClient::IMetagameRequestHandler> handler);

    // Sent off the queue and not awaited: a refusal reaches no one.
    void ChangeNameAndFlag(const std::string& name, const UniqueId& flagId, const UniqueId& profileImageId);
    Task<MetagameClient::ErrorResponsePtr> EquipItemOnDeck(std::int32_t deckSlot, const UniqueId& itemId);
    Task<MetagameClient::ErrorResponsePtr> GetFreeCoins();

private:
    std::shared_ptr<MetagameClient::IMetagameRequestHandler> _handler;
};

}  // namespace torvane
