#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "metagame/client/AnswerReader.h"
#include "metagame/client/HandlerRequest.h"
#include "metagame/client/IHandlerRequest.h"
#include "platform/engine/core/Event.h"

namespace torvane::MetagameClient {

// The single funnel of metagame requests that every provider uses. Queued requests leave one at
// a time in the order they were made, and a failed one aborts the queue; off-queue requests are
// sent at once and their failure reaches only their caller. Every caller's task completes
// exactly once. Main thread only.
class IMetagameRequestHandler {
public:
    using RequestEvent = platform::engine::Event<const std::shared_ptr<IHandlerRequest>&>;
    // (request, message, code): the message comes first.
    using RequestErrorEvent = platform::engine::Event<const std::shared_ptr<IHandlerRequest>&, const std::string&, const std::string&>;
    using AbortEvent = platform::engine::Event<const std::shared_ptr<IHandlerRequest>&, const ErrorResponsePtr&>;

    virtual ~IMetagameRequestHandler() = default;

    // Raised when a request is handed to the transport.
    RequestEvent OnRequestExecuted;
    RequestEvent OnRequestSuccess;
    RequestErrorEvent OnRequestError;
    // Raised once an abort has cancelled the queue, with the request that failed.
    AbortEvent AbortCallback;

    template <typename T>
    Task<TypedResult<T>> Request(std::string route, Json parameters, std::optional<RequestOptions> options = std::nullopt) {
        auto request =
            std::make_shared<HandlerRequest<T>>(std::move(route), std::move(parameters), options, MetagameErrorHandlingStrategy::Abort);
        AddRequestToQueue(request);
        return request->Awaitable();
    }
    Task<ErrorResponsePtr> Request(std::string route, Json parameters, std::optional<RequestOptions> options = std::nullopt) {
        auto request =
            std::make_shared<HandlerRequest<>>(std::move(route), std::move(parameters), options, MetagameErrorHandlingStrategy::Abort);
        AddRequestToQueue(request);
        return request->Awaitable();
    }

    template <typename T>
    Task<TypedResult<T>> RequestOffQueue(std::string route, Json parameters, std::optional<RequestOptions> options = std::nullopt) {
        auto request =
            std::make_shared<HandlerRequest<T>>(std::move(route), std::move(parameters), options, MetagameErrorHandlingStrategy::None);
        ExecuteOffQueuedRequest(request);
        return request->Awaitable();
    }
    Task<ErrorResponsePtr> RequestOffQueue(std::string route, Json parameters, std::optional<RequestOptions> options = std::nullopt) {
        auto request =
            std::make_shared<HandlerRequest<>>(std::move(route), std::move(parameters), options, MetagameErrorHandlingStrategy::None);
        ExecuteOffQueuedRequest(request);
        return request->Awaitable();
    }

    // Passed to the transport; a push that is not a T is logged and dropped.
    template <typename T>
    void Subscribe(const std::string& route, std::function<void(const T&)> callback) {
        SubscribeText(route, [route, callback = std::move(callback)](const std::string& text) {
            if (auto record = AnswerReader::ReadPush<T>(route, text)) callback(*record);
        });
    }
    virtual void Unsubscribe(const std::string& route) = 0;

protected:
    virtual void AddRequestToQueue(std::shared_ptr<IHandlerRequest> request) = 0;
    virtual void ExecuteOffQueuedRequest(std::shared_ptr<IHandlerRequest> request) = 0;
    virtual void SubscribeText(const std::string& route, std::function<void(const std::string&)> handler) = 0;
};

}  // namespace torvane::MetagameClient
