#include "platform/dorvik/DorvikClient.h"

#include <chrono>

#include "platform/engine/Debug.h"

namespace torvane::platform::dorvik {

using engine::Debug;

DorvikClient::~DorvikClient() {
    {
        std::lock_guard lock(_pingMutex);
        _stopping = true;
    }
    _pingWake.notify_all();
    if (_pingThread.joinable()) _pingThread.join();
}

void DorvikClient::Initialize(const std::string& apiUrl, const std::string& scheduler, const std::string& id, bool autoPing,
                              float pingInterval, std::function<void()> onTerminating, const std::string& metadata) {
    if (_initializeCalled) return;
    _initializeCalled = true;
    _native = std::make_unique<DorvikNative>(apiUrl, 0);
    _native->SetDebug([](std::string_view) {});
    if (onTerminating) _native->SetOnTerminating(std::move(onTerminating));
    const bool success = scheduler.empty() || id.empty() ? _native->Initialize() : _native->InitializeWithSchedulerAndId(scheduler, id);
    if (success) {
        Debug::Log("Dorvik client initialized successfully");
    } else {
        Debug::LogError("Dorvik client failed to initialize 😿 : " + apiUrl);
    }
    _metadata = metadata;
    _autoPingEnable = autoPing;
    _pingInterval = pingInterval;
    _initialized = success;
    if (success) _pingThread = std::thread([this] { PingLoop(); });
}

bool DorvikClient::IsInitialized() const {
    if (!_initialized) {
        Debug::LogError("Dorvik: calling methods before initialization!");
        return false;
    }
    return true;
}

void DorvikClient::Ping() {
    if (IsInitialized()) _native->PingWithMetadata(_metadata);
}

void DorvikClient::Ping(std::string_view metadata) {
    if (IsInitialized()) _native->PingWithMetadata(metadata);
}

void DorvikClient::UpdateStatus(Status status, std::string_view metadata) {
    if (!IsInitialized()) return;
    switch (status) {
        case Status::Ready: _native->RoomReadyWithMetadata(metadata); break;
        case Status::Occupied: _native->RoomOccupiedWithMetadata(metadata); break;
        case Status::Terminating: _native->RoomTerminatingWithMetadata(metadata); break;
        case Status::Terminated: _native->RoomTerminatedWithMetadata(metadata); break;
    }
}

void DorvikClient::PingLoop() {
    const auto interval = std::chrono::seconds(static_cast<long>(_pingInterval));
    std::unique_lock lock(_pingMutex);
    while (_autoPingEnable) {
        if (_pingWake.wait_for(lock, interval, [this] { return _stopping; })) return;
        lock.unlock();
        Ping();
        lock.lock();
    }
}

}  // namespace torvane::platform::dorvik
