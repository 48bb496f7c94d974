#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/core/UniqueId.h"
#include "metagame/client/IMetagameRequestHandler.h"
#include "metagame/responses/HashResponse.h"
#include "metagame/responses/ProfileResponse.h"

namespace torvane {

// Login and the configuration hashes, both off the queue.
class AuthenticationProvider {
public:
    explicit AuthenticationProvider(std::shared_ptr<MetagameClient::IMetagameRequestHandler> handler);

    // token: the stored access token, Empty on the first login (the server then makes an account).
    Task<MetagameClient::TypedResult<ProfileResponse>> AuthenticateUser(const UniqueId& token);
    Task<MetagameClient::TypedResult<HashResponse>> GetConfigHashes(const std::vector<std::string>& files);

private:
    std::shared_ptr<MetagameClient::IMetagameRequestHandler> _handler;
};

}  // namespace torvane
