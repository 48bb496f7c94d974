/*
 * Starts and cancels match searches and passes match-found pushes to the callback of the current
 * search. The callback sits in a shared holder that FindMatch fills and that a confirmed cancel or
 * a final push empties; an empty holder means idle.
 */
#include "metagame/providers/MatchProvider.h"

#include <string>

#include "metagame/client/RequestParams.h"
#include "metagame/providers/MetagameRoutes.h"

namespace torvane {

using MetagameClient::ErrorResponsePtr;
using MetagameClient::RequestParams;

MatchProvider::MatchProvider(std::shared_ptr<MetagameClient::IMetagameRequestHandler> handler) : _handler(std::move(handler)) {
    // The lambda holds a bare this, so the subscription must not outlive the provider; the
    // destructor removes it.
    _handler->Subscribe<MatchResponse>(std::string(MetagameRoutes::MatchFoundPush),
                                       [this](const MatchResponse& response) { OnMatchFoundPush(response); });
}

MatchProvider::~MatchProvider() { _handler->Unsubscribe(std::string(MetagameRoutes::MatchFoundPush)); }

Task<ErrorResponsePtr> MatchProvider::FindMatch(GameMode mode, const UniqueId& tourId, std::int32_t selectedDeck, MatchCallback onReceive) {
    *_onReceive = std::move(onReceive);
    // Counted before the request goes out, so that the number already belongs to the new callback
    // when a push arrives.
    ++_search;
    Json parameters = Json::object();
    parameters["Mode"] = RequestParams::Value(mode);
    parameters["TourId"] = RequestParams::Value(tourId);
    parameters["DeckSlot"] = RequestParams::Value(selectedDeck);
    return _handler->Request(std::string(MetagameRoutes::FindMatch), std::move(parameters));
}

Task<ErrorResponsePtr> MatchProvider::CancelFindMatch() {
    // The continuation captures the holder rather than this, and empties it in place, so a living
    // provider sees the change. A null error means the cancel was confirmed.
    return _handler->Request(std::string(MetagameRoutes::CancelFindMatch), Json::object())
        .ContinueWith([onReceive = _onReceive](const Task<ErrorResponsePtr>& sent) {
            ErrorResponsePtr error = sent.Result();
            if (!error) *onReceive = nullptr;
            return error;
        });
}

Task<ErrorResponsePtr> MatchProvider::TutorialMatchFinish(std::int32_t position) {
    Json parameters = Json::object();
    parameters["Position"] = RequestParams::Value(position);
    return _handler->RequestOffQueue(std::string(MetagameRoutes::TutorialMatchFinish), std::move(parameters));
}

void MatchProvider::OnMatchFoundPush(const MatchResponse& response) {
    // A push that arrives while idle, for example after a confirmed cancel, is dropped.
    if (!*_onReceive) return;
    // A copy: the callback may start a new search, which replaces the remembered one and is
    // then not the one this push ends.
    const auto callback = *_onReceive;
    const auto search = _search;
    callback(response);
    // If the callback of search 4 calls FindMatch, _search becomes 5, the numbers differ and the
    // new callback stays.
    if (response.Code != MatchResponse::SearchingCode && search == _search) *_onReceive = nullptr;
}

}  // namespace torvane
