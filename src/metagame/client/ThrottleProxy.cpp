/*
 * Delays connects and requests on the scheduler before handing them to the wrapped client. Both
 * take their wait from NextSendDelayMs, which keeps the latest booked departure, so they share one
 * sequence of departures. After then ties the wait, the real call and the returned task together.
 */
#include "metagame/client/ThrottleProxy.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

#include "foundation/tasks/TaskCompletionSource.h"
#include "platform/engine/services/Random.h"

namespace torvane::MetagameClient {

namespace {

// Starts the call once the delay has passed and hands on its outcome; a delay cancelled with
// its scheduler ends the call with `ifCancelled`. Continuations rather than a coroutine, so that
// a call whose task is dropped unanswered frees everything with it.
template <typename T>
Task<T> After(const Task<void>& delay, std::function<Task<T>()> call, T ifCancelled) {
    TaskCompletionSource<T> result;
    delay.ContinueWith([result, call = std::move(call), ifCancelled = std::move(ifCancelled)](const Task<void>& waited) mutable {
        // A cancelled wait ends as an ordinary result, not as a cancelled task: false for Connect,
        // an error answer for RequestText.
        if (!waited.IsCompletedSuccessfully()) {
            result.TrySetResult(std::move(ifCancelled));
            return;
        }
        // The wrapped call's own outcome is passed on unchanged, whether result, exception or
        // cancellation; without the last two branches the caller's task would stay open.
        call().ContinueWith([result](const Task<T>& done) mutable {
            if (done.IsCompletedSuccessfully()) {
                result.TrySetResult(done.Result());
            } else if (done.IsFaulted()) {
                result.TrySetException(done.Exception());
            } else {
                result.TrySetCanceled();
            }
        });
    });
    return result.GetTask();
}

}  // namespace

ThrottleProxy::ThrottleProxy(std::shared_ptr<IMetagameClient> client, float latency, float variance)
    : ThrottleProxy(std::move(client), latency, variance, TaskScheduler::Main(),
                    [](float min, float max) { return platform::engine::Random::Range(min, max); }) {}

ThrottleProxy::ThrottleProxy(std::shared_ptr<IMetagameClient> client, float latency, float variance, TaskScheduler& scheduler,
                             RandomRange random)
    : ClientProxy(std::move(client)), _scheduler(scheduler), _random(std::move(random)), _latency(latency), _variance(variance) {}

Task<bool> ThrottleProxy::Connect(const std::string& host, int port) {
    // The lambda holds the client and copies of the arguments instead of this, so it does not
    // touch the proxy once the wait is over.
    return After<bool>(
        WaitSendDelay(), [client = Wrapped(), host, port] { return client->Connect(host, port); }, false);
}

Task<TextAnswer> ThrottleProxy::RequestText(const std::string& route, const Json& parameters) {
    return After<TextAnswer>(
        WaitSendDelay(), [client = Wrapped(), route, parameters] { return client->RequestText(route, parameters); },
        TextAnswer{MakeError(ErrorResponse::TransportFailureCode, "Request on " + route + " failed: the send delay was cancelled"),
                   std::nullopt});
}

double ThrottleProxy::NextSendDelayMs() {
    const double remainingMs = std::max(0.0, _lastDepartureTimestamp - _scheduler.Now()) * 1000.0;
    const double random = _random(0.0F, _variance);
    // The random part is halved along with the latency: latency 100 and a draw of 20 give 60 ms.
    double delayMs = (static_cast<double>(_latency) + random) * 0.5;
    // If the next send follows at once and draws 0, its own 50 ms would overtake the 60 ms still
    // booked, so it waits 60 + 20 = 80 ms. The negated comparison also sends a NaN delay to the
    // spacing.
    if (!(delayMs > remainingMs + SpacingMs)) delayMs = remainingMs + SpacingMs;
    delayMs = std::max(0.0, delayMs);
    _lastDepartureTimestamp = _scheduler.Now() + delayMs / 1000.0;
    return delayMs;
}

Task<void> ThrottleProxy::WaitSendDelay() { return _scheduler.Delay(std::chrono::duration<double, std::milli>(NextSendDelayMs())); }

}  // namespace torvane::MetagameClient
