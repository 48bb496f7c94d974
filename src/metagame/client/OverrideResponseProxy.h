#pragma once

#include <map>
#include <memory>
#include <string>

#include "metagame/client/ClientProxy.h"

namespace torvane::MetagameClient {

// Answers the listed routes with success and their canned JSON text without calling the wrapped
// transport; everything else is passed on.
class OverrideResponseProxy final : public ClientProxy {
public:
    OverrideResponseProxy(std::shared_ptr<IMetagameClient> client, std::map<std::string, std::string> routesResponse);

    Task<TextAnswer> RequestText(const std::string& route, const Json& parameters) override;

private:
    std::map<std::string, std::string> _routesResponse;
};

}  // namespace torvane::MetagameClient
