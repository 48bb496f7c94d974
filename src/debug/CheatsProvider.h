#pragma once

#include <memory>
#include <string_view>

#include "foundation/tasks/Task.h"
#include "metagame/client/ErrorResponse.h"
#include "metagame/client/IMetagameRequestHandler.h"

namespace torvane {

// The testers' cheat requests to the metagame server, queued like every other request (a
// failure aborts the queue). Each task completes with the reply's error, null on success; the
// client applies nothing from the replies, the next profile read shows what changed.
class CheatsProvider {
public:
    static constexpr std::string_view SimulateMatchRoute = "metagame.cheatsHandler.simulateMatch";
    static constexpr std::string_view GetCurrencyRoute = "metagame.cheatsHandler.getCurrency";
    static constexpr std::string_view GetItemsRoute = "metagame.cheatsHandler.getItems";

    explicit CheatsProvider(std::shared_ptr<MetagameClient::IMetagameRequestHandler> requestHandler);

    // A finished race at that position (1 is first) in the tour of that number.
    Task<MetagameClient::ErrorResponsePtr> SimulateMatch(int pos, int tour);
    Task<MetagameClient::ErrorResponsePtr> GetCurrency();
    Task<MetagameClient::ErrorResponsePtr> GetItems();

private:
    std::shared_ptr<MetagameClient::IMetagameRequestHandler> _requestHandler;
};

}  // namespace torvane
