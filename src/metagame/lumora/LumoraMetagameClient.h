#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/tasks/TaskCompletionSource.h"
#include "metagame/client/IMetagameClient.h"
#include "platform/lumora/client/LumoraClient.h"

namespace torvane::MetagameClient {

// The game's transport to the metagame server over our server-framework client: route calls
// become text requests with a fixed time-out, the client's answers and errors become text
// answers and ErrorResponse records, and its network-state changes become the four connection
// events. The client is driven by the engine's main loop (or by Update), so every task completes
// and every event is raised on the main thread.
class LumoraMetagameClient final : public IMetagameClient {
public:
    // TLS for every host but a loopback one, checked against the system's CA store.
    LumoraMetagameClient();
    // With TLS the server is checked against the CA file of that name. Without it the connection
    // is still encrypted for every host but a loopback one: the login secret never crosses to
    // another machine in the clear.
    LumoraMetagameClient(bool useTLS, const std::string& certificateName);
    explicit LumoraMetagameClient(platform::lumora::LumoraClientSettings settings);
    ~LumoraMetagameClient() override;
    LumoraMetagameClient(const LumoraMetagameClient&) = delete;
    LumoraMetagameClient& operator=(const LumoraMetagameClient&) = delete;

    // Seconds a request may wait for its answer.
    int RequestTimeout = 10;

    bool IsConnecting() const;
    // Moves the client's traffic and delivers what arrived; the main loop does this each frame.
    void Update();

    void Unsubscribe(const std::string& route) override;
    bool IsConnected() const override;
    Task<bool> Connect(const std::string& host, int port) override;
    void Destroy() override;
    void Disconnect() override;
    void ForceDisconnect() override;
    Task<TextAnswer> RequestText(const std::string& route, const Json& parameters) override;
    void SubscribeText(const std::string& route, PushHandler handler) override;

private:
    void ConnectNetworkStateChangedEvent(platform::lumora::LumoraNetWorkState state,
                                         const std::optional<platform::lumora::NetworkError>& error);
    void ListenToNetworkState(bool listen);
    void SettleConnection(bool connected);

    std::shared_ptr<platform::lumora::LumoraClient> _client;
    std::optional<TaskCompletionSource<bool>> _connectionTask;
    std::optional<std::uint64_t> _networkHandler;
};

}  // namespace torvane::MetagameClient
