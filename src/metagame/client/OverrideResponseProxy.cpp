/*
 * Looks a request's route up in a fixed table and either answers from it or forwards route and
 * parameters to the wrapped transport.
 */
#include "metagame/client/OverrideResponseProxy.h"

#include <utility>

namespace torvane::MetagameClient {

OverrideResponseProxy::OverrideResponseProxy(std::shared_ptr<IMetagameClient> client, std::map<std::string, std::string> routesResponse)
    : ClientProxy(std::move(client)), _routesResponse(std::move(routesResponse)) {}

Task<TextAnswer> OverrideResponseProxy::RequestText(const std::string& route, const Json& parameters) {
    const auto found = _routesResponse.find(route);
    if (found == _routesResponse.end()) return ClientProxy::RequestText(route, parameters);
    // The task is already complete, so the answer does not depend on the wrapped transport being
    // connected.
    return Task<TextAnswer>::FromResult({nullptr, found->second});
}

}  // namespace torvane::MetagameClient
