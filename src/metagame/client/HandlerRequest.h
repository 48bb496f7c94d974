/*
 * Carries one request from its caller to the transport and the answer back. The caller waits on
 * the completion source's task, while MakeRequest sends the request and gives the handler its own
 * task with just the error. A transport result, Cancel and Fail all compete through TrySetResult,
 * so the first one settles the caller's task and later ones leave it alone.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "foundation/tasks/TaskCompletionSource.h"
#include "metagame/client/IHandlerRequest.h"
#include "metagame/client/IMetagameClient.h"

namespace torvane::MetagameClient {

// A request whose answer is a T; HandlerRequest<> (T = void) is one whose answer is only an
// error. It owns its caller's completion source; the caller holds the task.
template <typename T = void>
class HandlerRequest final : public IHandlerRequest, public std::enable_shared_from_this<HandlerRequest<T>> {
public:
    using Result = std::conditional_t<std::is_void_v<T>, ErrorResponsePtr, TypedResult<T>>;

    HandlerRequest(std::string route, Json parameters, std::optional<RequestOptions> options, MetagameErrorHandlingStrategy strategy)
        : _route(std::move(route)),
          _params(std::move(parameters)),
          _options(options ? *options : RequestOptions::Default()),
          _errorStrategy(strategy) {}

    const std::string& Route() const override { return _route; }
    const Json& Params() const override { return _params; }
    const RequestOptions& Options() const override { return _options; }
    std::int32_t RemainingRetries() const override { return _remainingRetries; }
    MetagameErrorHandlingStrategy ErrorStrategy() const override { return _errorStrategy; }

    Task<Result> Awaitable() const { return _completion.GetTask(); }
    Task<void> GetAwaitable() const override {
        // The empty continuation drops the result type, so requests with different T can be
        // awaited alike.
        return Awaitable().ContinueWith([](const Task<Result>&) {});
    }

    Task<ErrorResponsePtr> MakeRequest(const std::shared_ptr<IMetagameClient>& client) override {
        // Keeps the request alive until the answer arrives, even if the handler has let go of it.
        // The request must therefore be owned by a shared_ptr, or shared_from_this throws.
        auto self = this->shared_from_this();
        return Send(*client).ContinueWith([self](const Task<Result>& sent) -> ErrorResponsePtr {
            const Result& result = sent.Result();
            // The caller's task is completed before the handler's task yields the error. A false
            // answer means Cancel or Fail came first, and the throw stops the late result from
            // reaching the handler as a success or failure.
            if (!self->_completion.TrySetResult(result)) throw TaskCanceledException();
            return ErrorOf(result);
        });
    }

    void Cancel() override { Fail(MakeError(ErrorResponse::CanceledCode, ErrorResponse::CanceledMessage)); }

    void Fail(const ErrorResponsePtr& error) override {
        if constexpr (std::is_void_v<T>) {
            _completion.TrySetResult(error);
        } else {
            // Pairs the error with a null answer, as TypedResult requires on failure.
            _completion.TrySetResult(Result{error, nullptr});
        }
    }

    void Retried() override { --_remainingRetries; }

private:
    Task<Result> Send(IMetagameClient& client) const {
        if constexpr (std::is_void_v<T>) {
            return client.Request(_route, _params);
        } else {
            return client.template Request<T>(_route, _params);
        }
    }

    // For T = void the result is itself the error; otherwise the error is the first half of the
    // pair. Null means success in both cases.
    static ErrorResponsePtr ErrorOf(const Result& result) {
        if constexpr (std::is_void_v<T>) {
            return result;
        } else {
            return result.first;
        }
    }

    TaskCompletionSource<Result> _completion;
    std::string _route;
    Json _params;
    RequestOptions _options;
    std::int32_t _remainingRetries = 0;
    MetagameErrorHandlingStrategy _errorStrategy;
};

}  // namespace torvane::MetagameClient
