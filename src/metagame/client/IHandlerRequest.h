#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "config/json/JsonMapping.h"
#include "foundation/tasks/Task.h"
#include "metagame/client/ErrorResponse.h"
#include "metagame/client/MetagameErrorHandlingStrategy.h"
#include "metagame/client/RequestOptions.h"

namespace torvane::MetagameClient {

class IMetagameClient;

// One request as the request handler sees it. Its caller's task completes exactly once: with
// the transport's result, or with an error the handler gives it first (a cancellation).
class IHandlerRequest {
public:
    virtual ~IHandlerRequest() = default;

    virtual const std::string& Route() const = 0;
    virtual const Json& Params() const = 0;
    virtual const RequestOptions& Options() const = 0;
    virtual std::int32_t RemainingRetries() const = 0;
    // Completes when the caller's task does.
    virtual Task<void> GetAwaitable() const = 0;
    // Sends the request, completes the caller's task with the result and gives the error back.
    // When the caller's task had completed already the returned task is cancelled: the late
    // answer is not the handler's to process.
    virtual Task<ErrorResponsePtr> MakeRequest(const std::shared_ptr<IMetagameClient>& client) = 0;
    // Completes a waiting caller with "424" "Request Canceled"; nothing once it has completed.
    virtual void Cancel() = 0;
    // Completes a waiting caller with the error; nothing once it has completed.
    virtual void Fail(const ErrorResponsePtr& error) = 0;
    virtual MetagameErrorHandlingStrategy ErrorStrategy() const = 0;
    virtual void Retried() = 0;
};

}  // namespace torvane::MetagameClient
