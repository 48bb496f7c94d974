#pragma once

#include <string>

#include "metagame/client/IMetagameClient.h"

namespace torvane::MetagameClient {

// A transport that never connects and fails every request with an error whose code and message
// are empty. It ignores subscriptions and disconnects and raises no event.
class NullMetagameClient final : public IMetagameClient {
public:
    bool IsConnected() const override { return false; }
    Task<bool> Connect(const std::string&, int) override { return Task<bool>::FromResult(false); }
    void Unsubscribe(const std::string&) override {}
    void Destroy() override {}
    void Disconnect() override {}
    void ForceDisconnect() override {}

    Task<TextAnswer> RequestText(const std::string& route, const Json& parameters) override;
    void SubscribeText(const std::string&, PushHandler) override {}
};

}  // namespace torvane::MetagameClient
