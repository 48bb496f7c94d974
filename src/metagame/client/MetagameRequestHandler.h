#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "metagame/client/IMetagameClient.h"
#include "metagame/client/IMetagameRequestHandler.h"

namespace torvane::MetagameClient {

// The request handler over one transport. Queued requests carry the strategy Abort, off-queue
// ones None. The queue's head is the request under way; the next starts once it has succeeded.
// A queued request that would start while the transport is not connected fails at once with
// "503" "Not connected" instead of waiting for a start that would never come, and dropping the
// handler cancels whatever it still holds: no caller is ever left waiting.
//
// Made only through Create, because a request's run must notice when its handler is gone.
class MetagameRequestHandler final : public IMetagameRequestHandler, public std::enable_shared_from_this<MetagameRequestHandler> {
    struct Key {};

public:
    static std::shared_ptr<MetagameRequestHandler> Create(std::shared_ptr<IMetagameClient> client);
    MetagameRequestHandler(Key, std::shared_ptr<IMetagameClient> client);
    ~MetagameRequestHandler() override;
    MetagameRequestHandler(const MetagameRequestHandler&) = delete;
    MetagameRequestHandler& operator=(const MetagameRequestHandler&) = delete;

    void Unsubscribe(const std::string& route) override;

    // Cancels every queued request in queue order ("424" to those still waiting), then empties
    // the queue.
    void ClearAllRequests();

    // A non-empty message, or a code that contains "500" or "400" anywhere.
    static bool IsServerError(std::string_view message, std::string_view code);

    // How long a failed request with retries left waits before it is sent again.
    static constexpr double RetryDelaySeconds = 1.0;

    // Also for requests made elsewhere with a strategy of their own (the debug tools' routes).
    void AddRequestToQueue(std::shared_ptr<IHandlerRequest> request) override;
    void ExecuteOffQueuedRequest(std::shared_ptr<IHandlerRequest> request) override;

protected:
    void SubscribeText(const std::string& route, std::function<void(const std::string&)> handler) override;

private:
    enum class Kind { Queued, OffQueue };

    static void ExecuteRequest(const std::weak_ptr<MetagameRequestHandler>& weak, const std::shared_ptr<IHandlerRequest>& request,
                               Kind kind);
    static void OnRequestAnswered(const std::weak_ptr<MetagameRequestHandler>& weak, const std::shared_ptr<IHandlerRequest>& request,
                                  Kind kind, const ErrorResponsePtr& error);

    void TriggerNextQueuedRequest();
    void ExecuteQueuedRequest(const std::shared_ptr<IHandlerRequest>& request);
    void FinishQueuedRequest(const std::shared_ptr<IHandlerRequest>& request);
    void HandleQueuedRequestFailed(const std::shared_ptr<IHandlerRequest>& request, const ErrorResponsePtr& error,
                                   MetagameErrorHandlingStrategy strategy);
    void HandleOffQueueRequestFailed(const std::shared_ptr<IHandlerRequest>& request, const ErrorResponsePtr& error,
                                     MetagameErrorHandlingStrategy strategy);
    void Abort(const std::shared_ptr<IHandlerRequest>& request, const ErrorResponsePtr& error);
    void ResetQueue();

    std::shared_ptr<IMetagameClient> _client;
    std::deque<std::shared_ptr<IHandlerRequest>> _requestQueue;
    bool _triggering = false;
    bool _triggerAgain = false;
};

}  // namespace torvane::MetagameClient
