#pragma once

#include <memory>
#include <optional>

#include "config/remote/IRemoteConfig.h"
#include "config/remote/RemoteConfig.h"
#include "foundation/tasks/TaskCompletionSource.h"

namespace torvane {

// The game's remote configuration over the module.
class RemoteConfigWrapper final : public IRemoteConfig {
public:
    RemoteConfigWrapper() = default;
    ~RemoteConfigWrapper() override;
    RemoteConfigWrapper(const RemoteConfigWrapper&) = delete;
    RemoteConfigWrapper& operator=(const RemoteConfigWrapper&) = delete;

    // Initialises the module and completes with the outcome of the download in flight or the
    // next one; when none is in flight and one already completed, with that one's outcome at once.
    Task<bool> Load() override;

    SharedEvent::Subscription AddChanged(SharedEvent::Handler handler) override {
        return RemoteConfig::Changed.Subscribe(std::move(handler));
    }
    void RemoveChanged(SharedEvent::Subscription token) override { RemoteConfig::Changed.Unsubscribe(token); }

    // The application's remote configuration, kept by the client's start-up; a wrapper made on
    // first use unless one was set.
    static const std::shared_ptr<IRemoteConfig>& Application();
    static void SetApplication(std::shared_ptr<IRemoteConfig> remoteConfig);

protected:
    std::shared_ptr<void> GetErased(const std::string& rootElement, std::type_index type, std::shared_ptr<void> defaultValue,
                                    const MakeDefault& makeDefault, const Reader& read) override {
        return RemoteConfig::GetErased(rootElement, type, std::move(defaultValue), makeDefault, read);
    }

private:
    void Complete(bool result);

    std::optional<TaskCompletionSource<bool>> _taskCompletionSource;
    std::optional<SharedEvent::Subscription> _finishedHandler;
    std::optional<SharedEvent::Subscription> _failedHandler;
};

}  // namespace torvane
