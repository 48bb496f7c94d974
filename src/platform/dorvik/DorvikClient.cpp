/*
 * Queues pings and status reports from the server's threads and makes them one at a time on a
 * worker thread, so callers do not wait for the network. Initialize starts the worker, which
 * registers first and then alternates between queued calls and automatic pings until the
 * destructor stops it. _mutex guards the queue and the busy and stopping flags, _logMutex guards
 * the log. Where both are held, _mutex is taken first; keep that order, or two threads can
 * deadlock.
 */
#include "platform/dorvik/DorvikClient.h"

#include <algorithm>

#include "platform/engine/Debug.h"

namespace torvane::platform::dorvik {

using engine::Debug;

DorvikClient::~DorvikClient() {
    {
        std::lock_guard lock(_mutex);
        // Set under the lock so that the worker cannot test the flag, miss the notification and
        // then sleep on.
        _stopping = true;
    }
    _wake.notify_all();
    // Cuts short a request in progress; without it the join would wait for that request to finish
    // or time out.
    if (_native) _native->Stop();
    if (_worker.joinable()) _worker.join();
    // Its terminate watcher calls back into the queue, so it goes before the members do.
    _native.reset();
    std::lock_guard lock(_logMutex);
    _log.Flush();
}

void DorvikClient::Initialize(const std::string& apiUrl, const std::string& scheduler, const std::string& id, bool autoPing,
                              float pingInterval, std::function<void()> onTerminating, const std::string& metadata) {
    if (_initializeCalled) return;
    _initializeCalled = true;
    OnTerminating = std::move(onTerminating);
    _native = std::make_unique<DorvikNative>(apiUrl, 0);
    _native->SetDebug(&DorvikClient::DebugWrapper);
    if (OnTerminating) _native->SetOnTerminating(OnTerminating);
    _scheduler = scheduler;
    _id = id;
    _metadata = metadata;
    AutoPingEnable = autoPing;
    PingInterval = pingInterval;
    // Set after the fields above and before the thread starts: a caller that sees it true also
    // sees _metadata filled in, and the worker finds _native ready.
    _initialized = true;
    _worker = std::thread([this, apiUrl] {
        if (Register(apiUrl)) Work();
    });
}

bool DorvikClient::IsInitialized() const {
    if (!_initialized) {
        LogError("before-initialization", "Dorvik: calling methods before initialization!");
        return false;
    }
    return true;
}

void DorvikClient::Ping() {
    if (IsInitialized()) Enqueue(Call{true, Status::Ready, _metadata});
}

void DorvikClient::Ping(std::string_view metadata) {
    if (IsInitialized()) Enqueue(Call{true, Status::Ready, std::string(metadata)});
}

void DorvikClient::UpdateStatus(Status status, std::string_view metadata) {
    if (IsInitialized()) Enqueue(Call{false, status, std::string(metadata)});
}

void DorvikClient::Enqueue(Call call) {
    bool dropped = false;
    {
        std::lock_guard lock(_mutex);
        const auto waitingPing = std::find_if(_queue.begin(), _queue.end(), [](const Call& queued) { return queued.ping; });
        // The newer ping takes the waiting one's place in the queue, so frequent pings cannot push
        // out status reports while the agent is slow.
        if (call.ping && waitingPing != _queue.end()) {
            *waitingPing = std::move(call);
        } else {
            // With 16 calls waiting, the first is dropped and the new one becomes the 16th, so the
            // latest status survives.
            if (_queue.size() >= QueueCapacity) {
                _queue.pop_front();
                dropped = true;
            }
            _queue.push_back(std::move(call));
        }
    }
    _wake.notify_all();
    if (dropped) {
        // Logged after _mutex is released, so writing the message does not hold up the worker or
        // other callers.
        LogError("queue-full",
                 "Dorvik: the agent is not keeping up; dropped the oldest of " + std::to_string(QueueCapacity) + " waiting calls.");
    }
}

bool DorvikClient::Flush(std::chrono::milliseconds limit) {
    std::unique_lock lock(_mutex);
    // _busy matters because the worker takes a call off the queue before making it; an empty queue
    // alone would report the last call as done too early.
    return _drained.wait_for(lock, limit, [this] { return _stopping || (_queue.empty() && !_busy); });
}

// On the worker: registration, asked again with a doubling pause until the agent accepts.
bool DorvikClient::Register(const std::string& apiUrl) {
    auto pause = std::chrono::duration_cast<Clock::duration>(FirstRetryPause);
    for (bool first = true;; first = false) {
        const auto result =
            _scheduler.empty() || _id.empty() ? _native->Initialize() : _native->InitializeWithSchedulerAndId(_scheduler, _id);
        if (result.Ok()) {
            Debug::Log("Dorvik client initialized successfully");
            _registered = true;
            return true;
        }
        std::unique_lock lock(_mutex);
        if (_stopping) return false;
        if (first) Debug::LogError("Dorvik client failed to initialize 😿 : " + apiUrl);
        LogError("initialize", "Dorvik: registration failed (" + result.error + "); asking again.");
        // Enqueue signals _wake as well, but the predicate looks only at _stopping, so new calls
        // do not shorten the pause. The pauses run 500, 1000, 2000, 4000 and then 8000 ms each
        // time.
        if (_wake.wait_for(lock, pause, [this] { return _stopping; })) return false;
        pause = std::min(pause * 2, std::chrono::duration_cast<Clock::duration>(LongestRetryPause));
    }
}

void DorvikClient::Work() {
    // Whole seconds of the interval, as the scheduler library counts them.
    const auto interval = [this] { return std::chrono::seconds(static_cast<long>(PingInterval.load())); };
    auto nextPing = Clock::now() + interval();
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        if (_queue.empty()) {
            _drained.notify_all();
            _wake.wait_until(lock, nextPing, [this] { return _stopping || !_queue.empty(); });
            if (_stopping) break;
        }
        Call call;
        // Queued calls go ahead of a ping that is due; the ping follows once the queue is empty.
        if (!_queue.empty()) {
            call = std::move(_queue.front());
            _queue.pop_front();
        } else if (Clock::now() >= nextPing) {
            // Moved on even when automatic pings are off, otherwise the wait above would return at
            // once and the loop would spin.
            nextPing = Clock::now() + interval();
            if (!AutoPingEnable) continue;
            call = Call{true, Status::Ready, _metadata};
        } else {
            continue;
        }
        // The lock is released for the request so callers can go on queuing, while _busy tells
        // Flush that a call is still under way.
        _busy = true;
        lock.unlock();
        Make(call);
        {
            std::lock_guard logLock(_logMutex);
            _log.Flush();
        }
        lock.lock();
        _busy = false;
    }
    // Wakes a Flush that is still waiting when the loop ends.
    _drained.notify_all();
}

void DorvikClient::Make(const Call& call) {
    DorvikNative::Result result;
    if (call.ping) {
        result = _native->PingWithMetadata(call.metadata);
    } else {
        switch (call.status) {
            case Status::Ready: result = _native->RoomReadyWithMetadata(call.metadata); break;
            case Status::Occupied: result = _native->RoomOccupiedWithMetadata(call.metadata); break;
            case Status::Terminating: result = _native->RoomTerminatingWithMetadata(call.metadata); break;
            case Status::Terminated: result = _native->RoomTerminatedWithMetadata(call.metadata); break;
        }
    }
    // The error text is also the log key, so repeats are counted separately for each distinct
    // failure.
    if (!result.Ok()) LogError(result.error, "Dorvik: " + result.error);
}

void DorvikClient::LogError(std::string_view key, std::string_view text) const {
    std::lock_guard lock(_logMutex);
    _log.Error(key, text);
}

}  // namespace torvane::platform::dorvik
