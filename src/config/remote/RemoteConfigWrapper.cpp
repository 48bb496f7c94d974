/*
 * Turns the module's two download events into one task the caller can wait on, and holds the
 * shared application instance. Load subscribes Complete to both events; whichever fires first
 * removes both subscriptions and settles the task.
 */
#include "config/remote/RemoteConfigWrapper.h"

namespace torvane {

namespace {

// Built on the first call, so code that runs during static initialisation can already use the
// slot.
std::shared_ptr<IRemoteConfig>& ApplicationSlot() {
    static std::shared_ptr<IRemoteConfig> application;
    return application;
}

}  // namespace

// The handlers capture this, so they must leave the module's events before the object goes.
RemoteConfigWrapper::~RemoteConfigWrapper() {
    if (_finishedHandler) RemoteConfig::DownloadFinished.Unsubscribe(*_finishedHandler);
    if (_failedHandler) RemoteConfig::DownloadFailed.Unsubscribe(*_failedHandler);
}

Task<bool> RemoteConfigWrapper::Load() {
    // A repeated Load first drops the subscriptions of the one before, so Complete is not
    // registered twice on an event.
    if (_finishedHandler) RemoteConfig::DownloadFinished.Unsubscribe(*_finishedHandler);
    if (_failedHandler) RemoteConfig::DownloadFailed.Unsubscribe(*_failedHandler);
    _finishedHandler.reset();
    _failedHandler.reset();
    _taskCompletionSource.emplace();
    auto task = _taskCompletionSource->GetTask();
    RemoteConfig::Initialize();

    // The first download may already be over (it starts on the module's first frame).
    if (!RemoteConfig::Downloading()) {
        if (const auto last = RemoteConfig::LastDownloadResult()) {
            _taskCompletionSource->TrySetResult(*last);
            return task;
        }
    }
    _finishedHandler = RemoteConfig::DownloadFinished.Subscribe([this] { Complete(true); });
    _failedHandler = RemoteConfig::DownloadFailed.Subscribe([this] { Complete(false); });
    return task;
}

void RemoteConfigWrapper::Complete(bool result) {
    if (_finishedHandler) RemoteConfig::DownloadFinished.Unsubscribe(*_finishedHandler);
    if (_failedHandler) RemoteConfig::DownloadFailed.Unsubscribe(*_failedHandler);
    _finishedHandler.reset();
    _failedHandler.reset();
    if (_taskCompletionSource) _taskCompletionSource->TrySetResult(result);
}

const std::shared_ptr<IRemoteConfig>& RemoteConfigWrapper::Application() {
    auto& application = ApplicationSlot();
    if (!application) application = std::make_shared<RemoteConfigWrapper>();
    return application;
}

// Passing null empties the slot, and the next Application() then makes a new wrapper. A holder
// that copied the earlier pointer keeps the earlier object.
void RemoteConfigWrapper::SetApplication(std::shared_ptr<IRemoteConfig> remoteConfig) { ApplicationSlot() = std::move(remoteConfig); }

}  // namespace torvane
