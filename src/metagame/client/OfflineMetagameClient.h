#pragma once

#include <map>
#include <string>

#include "metagame/client/IMetagameClient.h"

namespace torvane::MetagameClient {

// A transport without network: every request is answered at once from a table of canned JSON
// texts by route, whatever its parameters; a route without an entry fails with "000". It
// raises no connection event and stays connected once Connect was called.
class OfflineMetagameClient final : public IMetagameClient {
public:
    explicit OfflineMetagameClient(std::map<std::string, std::string> routesResponse);

    bool IsConnected() const override { return _connected; }
    bool IsDisconnected() const { return !_connected; }
    bool IsConnecting() const { return false; }
    Task<bool> Connect(const std::string& host, int port) override;
    void Unsubscribe(const std::string&) override {}
    void Destroy() override {}
    void Disconnect() override {}
    void ForceDisconnect() override {}

    Task<TextAnswer> RequestText(const std::string& route, const Json& parameters) override;
    void SubscribeText(const std::string&, PushHandler) override {}

private:
    bool _connected = false;
    std::map<std::string, std::string> _routesResponse;
};

}  // namespace torvane::MetagameClient
