#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/dorvik/DorvikNative.h"
#include "platform/engine/RepeatedLog.h"

namespace torvane::platform::dorvik {

// The room-scheduler client as the server sees it: one initialisation, the automatic pings,
// pings with metadata and the four status reports. The server makes one per process; it is an
// object rather than process-wide state so that tests can run several.
//
// No call waits for the agent: each one is queued for a worker thread, which registers first
// and then makes the queued calls in order. The queue holds at most QueueCapacity calls; a ping
// replaces the ping still waiting, and when the queue is full the oldest call is dropped. An
// agent that is absent or refuses at start-up is asked again with a growing pause, and the
// client carries on as initialised meanwhile: its calls wait in the queue. A failed call and a
// full queue are logged once, with a count of their repeats.
class DorvikClient {
public:
    enum class Status : std::int32_t { Ready = 0, Occupied = 1, Terminating = 2, Terminated = 3 };

    static constexpr std::size_t QueueCapacity = 16;
    static constexpr std::chrono::milliseconds FirstRetryPause{500};
    static constexpr std::chrono::milliseconds LongestRetryPause{8000};

    DorvikClient() = default;
    ~DorvikClient();
    DorvikClient(const DorvikClient&) = delete;
    DorvikClient& operator=(const DorvikClient&) = delete;

    // Ignores the native library's debug messages.
    static void DebugWrapper(std::string_view) {}

    // Effective once; a later call returns at once. Returns before the agent is reached.
    void Initialize(const std::string& apiUrl, const std::string& scheduler, const std::string& id, bool autoPing, float pingInterval,
                    std::function<void()> onTerminating, const std::string& metadata);

    // Logs "Dorvik: calling methods before initialization!" (once) when not.
    bool IsInitialized() const;
    bool Initialized() const { return _initialized; }
    // The agent has accepted the registration.
    bool Registered() const { return _registered; }
    void Ping();
    void Ping(std::string_view metadata);
    void UpdateStatus(Status status, std::string_view metadata);
    // Waits up to the limit until every queued call has been made; false when some are left.
    bool Flush(std::chrono::milliseconds limit);

    // The automatic pings go on while set, every PingInterval seconds.
    std::atomic<bool> AutoPingEnable{true};
    std::atomic<float> PingInterval{30.0f};
    // Called once, on the scheduler library's thread, when the scheduler asks the server to stop.
    std::function<void()> OnTerminating;

private:
    struct Call {
        bool ping = true;
        Status status = Status::Ready;
        std::string metadata;
    };
    using Clock = std::chrono::steady_clock;

    void Enqueue(Call call);
    void Work();
    bool Register(const std::string& apiUrl);
    void Make(const Call& call);
    void LogError(std::string_view key, std::string_view text) const;

    std::unique_ptr<DorvikNative> _native;
    std::string _scheduler;
    std::string _id;
    bool _initializeCalled = false;
    std::atomic<bool> _initialized{false};
    std::atomic<bool> _registered{false};
    std::string _metadata = "{}";

    mutable std::mutex _logMutex;
    mutable engine::RepeatedLog _log;

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _drained;
    std::deque<Call> _queue;
    bool _busy = false;
    bool _stopping = false;
    std::thread _worker;
};

}  // namespace torvane::platform::dorvik
