#pragma once

#include <memory>

#include "config/driving/AssistConfig.h"
#include "config/driving/AssistConfigJson.h"
#include "config/json/JsonMapping.h"
#include "config/remote/RemoteConfigFactory.h"

namespace torvane {

// The root "AssistConfigOverride": default levels of four driving assists.
class AssistConfigOverride : public std::enable_shared_from_this<AssistConfigOverride> {
public:
    static RemoteConfigFactory<AssistConfigOverride>& DefaultFactory() {
        static RemoteConfigFactory<AssistConfigOverride> factory("AssistConfigOverride");
        return factory;
    }
    static std::shared_ptr<AssistConfigOverride> Get() { return DefaultFactory().Get(); }

    // Binds the assists tuning, applies this object's entries now and on every change of the
    // remote document.
    void Init(const std::shared_ptr<IRemoteConfig>& remoteConfig, std::shared_ptr<AssistConfig> assistConfig);
    // Each present entry's default level goes to the matching assist: Track, Steering, Brake, HudBrake.
    void Update() const;

    std::shared_ptr<AssistEntryConfigData> Track;
    std::shared_ptr<AssistEntryConfigData> Steering;
    std::shared_ptr<AssistEntryConfigData> Brake;
    std::shared_ptr<AssistEntryConfigData> HudBrake;

private:
    std::shared_ptr<AssistConfig> _assistConfig;
};

template <>
struct JsonMap<AssistConfigOverride> {
    using T = AssistConfigOverride;
    static constexpr auto Fields() {
        return std::tuple{Field("Track", &T::Track), Field("Steering", &T::Steering), Field("Brake", &T::Brake),
                          Field("HudBrake", &T::HudBrake)};
    }
};

}  // namespace torvane
