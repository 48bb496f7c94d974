#pragma once

#include <memory>
#include <string>

#include "config/remote/IRemoteConfig.h"
#include "config/remote/RemoteConfigWrapper.h"

namespace torvane {

// The current typed value of one remote-configuration root, read again on every change of the
// document. An override, when set, wins over the remote value.
template <typename T>
class RemoteConfigFactory {
public:
    explicit RemoteConfigFactory(std::string key) : RemoteConfigFactory(RemoteConfigWrapper::Application(), std::move(key)) {}

    RemoteConfigFactory(std::shared_ptr<IRemoteConfig> remoteConfig, std::string key)
        : _config(std::move(remoteConfig)), _key(std::move(key)) {
        _handler = _config->AddChanged([this] { Fetch(); });
        Fetch();
    }

    ~RemoteConfigFactory() { _config->RemoveChanged(_handler); }
    RemoteConfigFactory(const RemoteConfigFactory&) = delete;
    RemoteConfigFactory& operator=(const RemoteConfigFactory&) = delete;

    // One new T per T, made when first asked for.
    static const std::shared_ptr<T>& Default() {
        static const std::shared_ptr<T> value = std::make_shared<T>();
        return value;
    }

    void Fetch() { _cached = _config->template Get<T>(_key, Default()); }
    std::shared_ptr<T> Get() const { return _override ? _override : _cached; }

    const std::shared_ptr<T>& Override() const { return _override; }
    void SetOverride(std::shared_ptr<T> value) { _override = std::move(value); }

    const std::string& Key() const { return _key; }

private:
    std::shared_ptr<IRemoteConfig> _config;
    std::string _key;
    std::shared_ptr<T> _cached;
    std::shared_ptr<T> _override;
    SharedEvent::Subscription _handler = 0;
};

}  // namespace torvane
