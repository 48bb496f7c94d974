#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace torvane::platform::dorvik {

// Our room-scheduler library: plain HTTP to the scheduler agent at an address.
//   POST <address>/v1/initialize          body {"scheduler":..,"id":..} (empty members when not given)
//   POST <address>/v1/ping                body the metadata text
//   POST <address>/v1/room/<status>       body the metadata text; status ready, occupied,
//                                         terminating or terminated
//   GET  <address>/v1/terminate           "true" once the scheduler asks this server to stop
// A successful initialisation starts a watcher thread that polls the terminate request and
// calls the terminate callback once, on that thread. Every request has a short time-out and
// an answer is read up to MaxAnswerBytes, so no call blocks for long or reads without end when
// the agent is gone, slow or broken; Stop ends the calls in flight at once. The calls block
// their caller: DorvikClient makes them on a thread of its own.
class DorvikNative {
public:
    using DebugCallback = std::function<void(std::string_view)>;
    using TerminateCallback = std::function<void()>;

    static constexpr int ConnectTimeoutMs = 500;
    static constexpr int RequestTimeoutMs = 1000;
    static constexpr int TerminatePollMs = 200;
    static constexpr std::size_t MaxAnswerBytes = 4096;

    // What a call came to: empty when the agent answered 200, else what went wrong.
    struct Result {
        std::string error;
        bool Ok() const { return error.empty(); }
    };

    DorvikNative(std::string address, int pingIntervalSeconds);
    ~DorvikNative();
    DorvikNative(const DorvikNative&) = delete;
    DorvikNative& operator=(const DorvikNative&) = delete;

    void SetDebug(DebugCallback callback);
    void SetOnTerminating(TerminateCallback callback);

    Result Initialize();
    Result InitializeWithSchedulerAndId(std::string_view scheduler, std::string_view id);

    Result PingWithMetadata(std::string_view metadata);
    Result RoomReadyWithMetadata(std::string_view metadata);
    Result RoomOccupiedWithMetadata(std::string_view metadata);
    Result RoomTerminatingWithMetadata(std::string_view metadata);
    Result RoomTerminatedWithMetadata(std::string_view metadata);

    // Ends the calls in flight and the terminate watcher; later calls fail at once. Any thread.
    void Stop();

private:
    struct Answer {
        long status = 0;
        std::string body;
        std::string error;
    };
    Answer Send(std::string_view method, std::string_view path, std::string_view body) const;
    Result Post(std::string_view path, std::string_view body) const;
    Result Register(std::string_view scheduler, std::string_view id);
    void WatchTerminate();
    void Debug(std::string_view text) const;

    std::string _address;
    mutable std::mutex _callbacksMutex;
    DebugCallback _debug;
    TerminateCallback _onTerminating;
    std::atomic<bool> _stopping{false};
    std::thread _watcher;
};

}  // namespace torvane::platform::dorvik
