#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "config/game/GameMode.h"
#include "foundation/core/UniqueId.h"
#include "metagame/client/IMetagameRequestHandler.h"
#include "metagame/responses/MatchResponse.h"

namespace torvane {

// Match finding. The search is accepted by a queued request and its outcome arrives by push:
// while searching, every push reaches the remembered callback; a push with any code but "300"
// ends the search. Idle (no callback) or searching.
class MatchProvider {
public:
    using MatchCallback = std::function<void(const MatchResponse&)>;

    // Subscribes to the match-found push for as long as the provider lives.
    explicit MatchProvider(std::shared_ptr<MetagameClient::IMetagameRequestHandler> handler);
    ~MatchProvider();
    MatchProvider(const MatchProvider&) = delete;
    MatchProvider& operator=(const MatchProvider&) = delete;

    // Remembers onReceive (replacing an earlier one) and asks for a search; the task says only
    // whether the server accepted it.
    Task<MetagameClient::ErrorResponsePtr> FindMatch(GameMode mode, const UniqueId& tourId, std::int32_t selectedDeck,
                                                     MatchCallback onReceive);
    // Forgets the callback once the server confirmed the cancel; a failed cancel keeps it.
    Task<MetagameClient::ErrorResponsePtr> CancelFindMatch();
    // position: the player's finishing rank.
    Task<MetagameClient::ErrorResponsePtr> TutorialMatchFinish(std::int32_t position);

    bool IsSearching() const { return static_cast<bool>(*_onReceive); }

private:
    void OnMatchFoundPush(const MatchResponse& response);

    std::shared_ptr<MetagameClient::IMetagameRequestHandler> _handler;
    // Shared with the cancel's continuation, which may outlive the provider.
    std::shared_ptr<MatchCallback> _onReceive = std::make_shared<MatchCallback>();
    // Counts the searches started, so that a push ends only the search it belongs to.
    std::uint64_t _search = 0;
};

}  // namespace torvane
