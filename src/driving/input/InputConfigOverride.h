#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/driving/InputConfig.h"
#include "config/driving/InputConfigJson.h"
#include "config/json/JsonMapping.h"
#include "config/remote/RemoteConfigFactory.h"

namespace torvane {

// The controls override of remote configuration (root "InputConfigOverride"). Every member
// may be absent; an absent or empty member leaves the controls tuning as it is.
class InputConfigOverride : public std::enable_shared_from_this<InputConfigOverride> {
public:
    static constexpr const char* RootName = "InputConfigOverride";

    static RemoteConfigFactory<InputConfigOverride>& DefaultFactory() {
        static RemoteConfigFactory<InputConfigOverride> factory(RootName);
        return factory;
    }
    static std::shared_ptr<InputConfigOverride> Get() { return DefaultFactory().Get(); }

    std::optional<InputSensitivity> Accelerometer;
    std::optional<InputSensitivity> LeftRight;
    std::optional<std::vector<std::string>> ActiveControls;
    std::optional<std::string> DefaultControl;
    std::optional<std::string> AlternativeTutorialControl;

    // Binds the controls tuning, applies this object's members now and on every change of the
    // remote document.
    void Init(const std::shared_ptr<IRemoteConfig>& remoteConfig, std::shared_ptr<InputConfig> inputConfig);

    // Reads every member first and applies only then, so a bad member never leaves the tuning
    // half changed: an unknown control name is skipped with a warning, a sensitivity range
    // that is not finite, inverted or not above 0 is skipped with a warning.
    void Update() const;

private:
    std::shared_ptr<InputConfig> _inputConfig;
};

template <>
struct JsonMap<InputConfigOverride> {
    using T = InputConfigOverride;
    static constexpr auto Fields() {
        return std::tuple{Field("Accelerometer", &T::Accelerometer), Field("LeftRight", &T::LeftRight),
                          Field("ActiveControls", &T::ActiveControls), Field("DefaultControl", &T::DefaultControl),
                          Field("AlternativeTutorialControl", &T::AlternativeTutorialControl)};
    }
};

}  // namespace torvane
