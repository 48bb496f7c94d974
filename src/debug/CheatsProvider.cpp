/*
 * Turns each cheat into a route and a JSON parameter object, and returns the request handler's
 * task as it is.
 */
#include "debug/CheatsProvider.h"

#include <string>

namespace torvane {

using MetagameClient::ErrorResponsePtr;

// The handler must not be null: the requests below use it without a test.
CheatsProvider::CheatsProvider(std::shared_ptr<MetagameClient::IMetagameRequestHandler> requestHandler)
    : _requestHandler(std::move(requestHandler)) {}

Task<ErrorResponsePtr> CheatsProvider::SimulateMatch(int pos, int tour) {
    Json parameters = Json::object();
    parameters["Position"] = pos;
    parameters["Tour"] = tour;
    return _requestHandler->Request(std::string(SimulateMatchRoute), std::move(parameters));
}

// Takes no parameters and sends an empty object. The route is a string_view, which does not
// convert to std::string by itself.
Task<ErrorResponsePtr> CheatsProvider::GetCurrency() { return _requestHandler->Request(std::string(GetCurrencyRoute), Json::object()); }

Task<ErrorResponsePtr> CheatsProvider::GetItems() { return _requestHandler->Request(std::string(GetItemsRoute), Json::object()); }

}  // namespace torvane
