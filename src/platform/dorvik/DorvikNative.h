#pragma once

#include <atomic>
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
// calls the terminate callback once, on that thread. Every request has a short time-out, so
// no call blocks for long when the agent is gone; results of pings and reports are dropped.
class DorvikNative {
public:
    using DebugCallback = std::function<void(std::string_view)>;
    using TerminateCallback = std::function<void()>;

    static constexpr int RequestTimeoutMs = 1000;
    static constexpr int TerminatePollMs = 200;

    DorvikNative(std::string address, int pingIntervalSeconds);
    ~DorvikNative();
    DorvikNative(const DorvikNative&) = delete;
    DorvikNative& operator=(const DorvikNative&) = delete;

    void SetDebug(DebugCallback callback);
    void SetOnTerminating(TerminateCallback callback);

    bool Initialize();
    bool InitializeWithSchedulerAndId(std::string_view scheduler, std::string_view id);

    void PingWithMetadata(std::string_view metadata);
    void RoomReadyWithMetadata(std::string_view metadata);
    void RoomOccupiedWithMetadata(std::string_view metadata);
    void RoomTerminatingWithMetadata(std::string_view metadata);
    void RoomTerminatedWithMetadata(std::string_view metadata);

private:
    struct Answer {
        long status = 0;
        std::string body;
    };
    Answer Send(std::string_view method, std::string_view path, std::string_view body) const;
    void Post(std::string_view path, std::string_view body) const;
    bool Register(std::string_view scheduler, std::string_view id);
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
