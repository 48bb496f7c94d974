#pragma once

#include "config/json/JsonMapping.h"
#include "config/remote/RemoteConfigFactory.h"

namespace torvane {

// The root "ForceUpdateOverride": a flag that makes the client's start-up demand an update.
struct ForceUpdateConfigOverride {
    bool ShowForceUpdate = false;

    static RemoteConfigFactory<ForceUpdateConfigOverride>& DefaultFactory() {
        static RemoteConfigFactory<ForceUpdateConfigOverride> factory("ForceUpdateOverride");
        return factory;
    }
    static std::shared_ptr<ForceUpdateConfigOverride> Get() { return DefaultFactory().Get(); }
};

template <>
struct JsonMap<ForceUpdateConfigOverride> {
    static constexpr auto Fields() { return std::tuple{Field("ShowForceUpdate", &ForceUpdateConfigOverride::ShowForceUpdate)}; }
};

}  // namespace torvane
