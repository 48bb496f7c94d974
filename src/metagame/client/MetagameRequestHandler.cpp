#include "metagame/client/MetagameRequestHandler.h"

#include <chrono>
#include <utility>

#include "foundation/core/Logger.h"
#include "foundation/tasks/TaskScheduler.h"

namespace torvane::MetagameClient {

std::shared_ptr<MetagameRequestHandler> MetagameRequestHandler::Create(std::shared_ptr<IMetagameClient> client) {
    return std::make_shared<MetagameRequestHandler>(Key{}, std::move(client));
}

MetagameRequestHandler::MetagameRequestHandler(Key, std::shared_ptr<IMetagameClient> client) : _client(std::move(client)) {}

MetagameRequestHandler::~MetagameRequestHandler() {
    // A late answer to a cancelled request is dropped by the request itself.
    auto dropped = std::move(_requestQueue);
    for (const auto& request : dropped) request->Cancel();
}

void MetagameRequestHandler::Unsubscribe(const std::string& route) { _client->Unsubscribe(route); }

void MetagameRequestHandler::SubscribeText(const std::string& route, std::function<void(const std::string&)> handler) {
    _client->SubscribeText(route, std::move(handler));
}

void MetagameRequestHandler::ClearAllRequests() {
    // Cancelling runs the callers' continuations, which may queue again: those belong to the
    // emptied queue's successor.
    auto cancelled = std::move(_requestQueue);
    _requestQueue.clear();
    for (const auto& request : cancelled) request->Cancel();
}

bool MetagameRequestHandler::IsServerError(std::string_view message, std::string_view code) {
    return !message.empty() || code.find("500") != std::string_view::npos || code.find("400") != std::string_view::npos;
}

void MetagameRequestHandler::AddRequestToQueue(std::shared_ptr<IHandlerRequest> request) {
    const bool wasEmpty = _requestQueue.empty();
    _requestQueue.push_back(request);
    if (!wasEmpty) return;
    if (_client->IsConnected()) {
        TriggerNextQueuedRequest();
        return;
    }
    const auto error = MakeError(ErrorResponse::NotConnectedCode, ErrorResponse::NotConnectedMessage);
    request->Fail(error);
    OnRequestError.Invoke(request, error->Msg, error->Code);
    HandleQueuedRequestFailed(request, error, request->ErrorStrategy());
}

void MetagameRequestHandler::ExecuteOffQueuedRequest(std::shared_ptr<IHandlerRequest> request) {
    ExecuteRequest(weak_from_this(), std::move(request), Kind::OffQueue);
}

void MetagameRequestHandler::TriggerNextQueuedRequest() {
    // A transport that answers at once finishes the head inside its own start; looping here
    // instead of starting the next one from there keeps a long queue from nesting that deep.
    if (_triggering) {
        _triggerAgain = true;
        return;
    }
    _triggering = true;
    do {
        _triggerAgain = false;
        if (!_requestQueue.empty()) ExecuteQueuedRequest(_requestQueue.front());
    } while (_triggerAgain);
    _triggering = false;
}

void MetagameRequestHandler::ExecuteQueuedRequest(const std::shared_ptr<IHandlerRequest>& request) {
    ExecuteRequest(weak_from_this(), request, Kind::Queued);
}

// Continuations rather than a coroutine: a transport that drops a task unanswered then frees
// the whole run with it.
void MetagameRequestHandler::ExecuteRequest(const std::weak_ptr<MetagameRequestHandler>& weak,
                                            const std::shared_ptr<IHandlerRequest>& request, Kind kind) {
    const auto handler = weak.lock();
    if (!handler) return;
    handler->OnRequestExecuted.Invoke(request);
    request->MakeRequest(handler->_client).ContinueWith([weak, request, kind](const Task<ErrorResponsePtr>& sent) {
        // Cancelled while its answer was on the way: the caller keeps the cancellation, and the
        // queue stays as the cancellation left it.
        if (sent.IsCompletedSuccessfully()) OnRequestAnswered(weak, request, kind, sent.Result());
    });
}

void MetagameRequestHandler::OnRequestAnswered(const std::weak_ptr<MetagameRequestHandler>& weak,
                                               const std::shared_ptr<IHandlerRequest>& request, Kind kind, const ErrorResponsePtr& error) {
    const auto handler = weak.lock();
    if (!handler) return;
    if (!error) {
        handler->OnRequestSuccess.Invoke(request);
        if (kind == Kind::Queued) handler->FinishQueuedRequest(request);
        return;
    }
    handler->OnRequestError.Invoke(request, error->Msg, error->Code);
    if (request->RemainingRetries() > 0) {
        TaskScheduler::Main()
            .Delay(std::chrono::duration<double>(RetryDelaySeconds))
            .ContinueWith([weak, request, kind](const Task<void>&) {
                request->Retried();
                ExecuteRequest(weak, request, kind);
            });
        return;
    }
    if (kind == Kind::Queued) {
        handler->HandleQueuedRequestFailed(request, error, request->ErrorStrategy());
    } else {
        handler->HandleOffQueueRequestFailed(request, error, request->ErrorStrategy());
    }
}

void MetagameRequestHandler::FinishQueuedRequest(const std::shared_ptr<IHandlerRequest>& request) {
    // Only the head is ever under way; a request that is no longer the head was taken out by an
    // abort or a reset and must not take another one with it.
    if (_requestQueue.empty() || _requestQueue.front() != request) return;
    _requestQueue.pop_front();
    TriggerNextQueuedRequest();
}

void MetagameRequestHandler::HandleQueuedRequestFailed(const std::shared_ptr<IHandlerRequest>& request, const ErrorResponsePtr& error,
                                                       MetagameErrorHandlingStrategy strategy) {
    switch (strategy) {
        case MetagameErrorHandlingStrategy::Retry: ResetQueue(); return;
        case MetagameErrorHandlingStrategy::Abort: Abort(request, error); return;
        case MetagameErrorHandlingStrategy::Recover:
            if (IsServerError(error->Msg, error->Code)) {
                Abort(request, error);
            } else {
                ResetQueue();
            }
            return;
        case MetagameErrorHandlingStrategy::None: FinishQueuedRequest(request); return;
    }
    Logger::LogError("<MetagameClientQueue> Unknown error handling strategy for queued request {0} Defaults", request->Route());
    Abort(request, error);
}

void MetagameRequestHandler::HandleOffQueueRequestFailed(const std::shared_ptr<IHandlerRequest>& request, const ErrorResponsePtr& error,
                                                         MetagameErrorHandlingStrategy strategy) {
    switch (strategy) {
        case MetagameErrorHandlingStrategy::Retry: _client->ForceDisconnect(); return;
        case MetagameErrorHandlingStrategy::Abort: Abort(request, error); return;
        case MetagameErrorHandlingStrategy::Recover:
            HandleQueuedRequestFailed(
                request, error,
                IsServerError(error->Msg, error->Code) ? MetagameErrorHandlingStrategy::Abort : MetagameErrorHandlingStrategy::Retry);
            return;
        case MetagameErrorHandlingStrategy::None: return;
    }
    Abort(request, error);
}

void MetagameRequestHandler::Abort(const std::shared_ptr<IHandlerRequest>& request, const ErrorResponsePtr& error) {
    ClearAllRequests();
    AbortCallback.Invoke(request, error);
}

void MetagameRequestHandler::ResetQueue() {
    while (_requestQueue.size() > 1) {
        auto head = std::move(_requestQueue.front());
        _requestQueue.pop_front();
        head->Cancel();
    }
    _client->ForceDisconnect();
}

}  // namespace torvane::MetagameClient
