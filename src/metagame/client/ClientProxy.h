/*
 * Provides a pass-through base for transports that change only some operations of another one.
 * Calls go down to the wrapped client, while connection events come up through subscriptions made
 * in the constructor and ended in the destructor.
 */
#pragma once

#include <memory>
#include <string>

#include "metagame/client/IMetagameClient.h"

namespace torvane::MetagameClient {

// A transport around another one: its connection events reach the proxy's subscribers, and
// every operation a proxy does not change is passed on at once.
class ClientProxy : public IMetagameClient {
public:
    explicit ClientProxy(std::shared_ptr<IMetagameClient> client);
    ~ClientProxy() override;
    // A copy would carry the same subscriptions and end them in its own destructor, cutting off
    // the first proxy.
    ClientProxy(const ClientProxy&) = delete;
    ClientProxy& operator=(const ClientProxy&) = delete;

    bool IsConnected() const override { return _client->IsConnected(); }
    Task<bool> Connect(const std::string& host, int port) override { return _client->Connect(host, port); }
    void Unsubscribe(const std::string& route) override { _client->Unsubscribe(route); }
    void Destroy() override { _client->Destroy(); }
    void Disconnect() override { _client->Disconnect(); }
    void ForceDisconnect() override { _client->ForceDisconnect(); }
    // The typed and untyped Request of the base class both go through here, so overriding this one
    // method changes every request.
    Task<TextAnswer> RequestText(const std::string& route, const Json& parameters) override {
        return _client->RequestText(route, parameters);
    }
    void SubscribeText(const std::string& route, PushHandler handler) override { _client->SubscribeText(route, std::move(handler)); }

protected:
    const std::shared_ptr<IMetagameClient>& Wrapped() const { return _client; }

private:
    std::shared_ptr<IMetagameClient> _client;
    ConnectedEvent::Subscription _connected;
    NetworkEvent::Subscription _disconnected;
    NetworkEvent::Subscription _failedToConnect;
    NetworkEvent::Subscription _kicked;
};

}  // namespace torvane::MetagameClient
