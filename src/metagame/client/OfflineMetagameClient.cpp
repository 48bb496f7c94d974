/*
 * Serves requests from the canned route table and records that Connect was called. The two are
 * independent: a request is answered even before Connect.
 */
#include "metagame/client/OfflineMetagameClient.h"

#include <utility>

namespace torvane::MetagameClient {

OfflineMetagameClient::OfflineMetagameClient(std::map<std::string, std::string> routesResponse)
    : _routesResponse(std::move(routesResponse)) {}

Task<bool> OfflineMetagameClient::Connect(const std::string&, int) {
    _connected = true;
    return Task<bool>::FromResult(true);
}

Task<TextAnswer> OfflineMetagameClient::RequestText(const std::string& route, const Json&) {
    const auto found = _routesResponse.find(route);
    if (found == _routesResponse.end()) return Task<TextAnswer>::FromResult({MakeError(ErrorResponse::NoAnswerCode, ""), std::nullopt});
    // A null error marks success. The text is copied, so the same route can be answered again.
    return Task<TextAnswer>::FromResult({nullptr, found->second});
}

}  // namespace torvane::MetagameClient
