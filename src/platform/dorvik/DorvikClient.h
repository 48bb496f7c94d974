#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/dorvik/DorvikNative.h"

namespace torvane::platform::dorvik {

// The room-scheduler client as the server sees it: one initialisation, the automatic ping
// thread, pings with metadata and the four status reports. The server makes one per process;
// it is an object rather than process-wide state so that tests can run several.
class DorvikClient {
public:
    enum class Status : std::int32_t { Ready = 0, Occupied = 1, Terminating = 2, Terminated = 3 };

    DorvikClient() = default;
    ~DorvikClient();
    DorvikClient(const DorvikClient&) = delete;
    DorvikClient& operator=(const DorvikClient&) = delete;

    // Effective once; a later call returns at once. A failed native initialisation leaves the
    // client uninitialised, so later calls log and do nothing instead of talking to a client
    // that never registered.
    void Initialize(const std::string& apiUrl, const std::string& scheduler, const std::string& id, bool autoPing, float pingInterval,
                    std::function<void()> onTerminating, const std::string& metadata);

    // Logs "Dorvik: calling methods before initialization!" when not.
    bool IsInitialized() const;
    bool Initialized() const { return _initialized; }
    void Ping();
    void Ping(std::string_view metadata);
    void UpdateStatus(Status status, std::string_view metadata);

private:
    void PingLoop();

    std::unique_ptr<DorvikNative> _native;
    bool _initializeCalled = false;
    std::atomic<bool> _initialized{false};
    std::string _metadata = "{}";
    float _pingInterval = 30.0f;
    bool _autoPingEnable = true;

    std::mutex _pingMutex;
    std::condition_variable _pingWake;
    bool _stopping = false;
    std::thread _pingThread;
};

}  // namespace torvane::platform::dorvik
