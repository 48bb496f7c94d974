/*
 * Builds the login and configuration-hash requests and passes them to the shared request handler,
 * whose typed results go back to the caller unchanged.
 */
#include "metagame/providers/AuthenticationProvider.h"

#include "metagame/client/RequestParams.h"
#include "metagame/providers/MetagameRoutes.h"

namespace torvane {

using MetagameClient::RequestParams;

AuthenticationProvider::AuthenticationProvider(std::shared_ptr<MetagameClient::IMetagameRequestHandler> handler)
    : _handler(std::move(handler)) {}

Task<MetagameClient::TypedResult<ProfileResponse>> AuthenticationProvider::AuthenticateUser(const UniqueId& token) {
    Json parameters = Json::object();
    // The key is "PlayerID" although the value is the access token; the token is sent even when it
    // is Empty, as on a first login.
    parameters["PlayerID"] = RequestParams::Value(token);
    return _handler->RequestOffQueue<ProfileResponse>(std::string(MetagameRoutes::Authenticate), std::move(parameters));
}

Task<MetagameClient::TypedResult<HashResponse>> AuthenticationProvider::GetConfigHashes(const std::vector<std::string>& files) {
    Json parameters = Json::object();
    // The whole list travels as one value, so one request covers several files.
    parameters["Files"] = RequestParams::Value(files);
    return _handler->RequestOffQueue<HashResponse>(std::string(MetagameRoutes::MetagameHashes), std::move(parameters));
}

}  // namespace torvane
