#pragma once

#include <cstdint>
#include <memory>

#include "foundation/core/UniqueId.h"
#include "metagame/client/IMetagameRequestHandler.h"
#include "metagame/responses/OpenChestResponse.h"

namespace torvane {

// The chest routes, all queued. The chest inventory calls them, so the provider knows chests
// only by slot index and item id.
class ChestProvider {
public:
    using OpenResult = MetagameClient::TypedResult<OpenChestResponse>;

    explicit ChestProvider(std::shared_ptr<MetagameClient::IMetagameRequestHandler> handler);

    Task<MetagameClient::ErrorResponsePtr> StartUnlockingChestSlot(std::int32_t slotIndex);
    // localCost: the hard-currency cost the client computed; the server decides the real one.
    Task<OpenResult> UnlockChestSlot(std::int32_t slotIndex, std::int32_t localCost);
    Task<OpenResult> OpenChestSlot(std::int32_t slotIndex);
    // pendingChestItemId: the pending chest's item id.
    Task<OpenResult> OpenPendingChest(const UniqueId& pendingChestItemId);
    Task<OpenResult> OpenDailyChest();
    Task<OpenResult> OpenFreeChest();

private:
    std::shared_ptr<MetagameClient::IMetagameRequestHandler> _handler;
};

}  // namespace torvane
