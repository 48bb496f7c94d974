#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/driving/InputConfig.h"
#include "config/json/JsonMapping.h"
#include "config/remote/RemoteConfigFactory.h"

namespace torvane {

// The root "InputConfigOverride": controls tuning changed for installed clients.
class InputConfigOverride : public std::enable_shared_from_this<InputConfigOverride> {
public:
    static RemoteConfigFactory<InputConfigOverride>& DefaultFactory() {
        static RemoteConfigFactory<InputConfigOverride> factory("InputConfigOverride");
        return factory;
    }
    static std::shared_ptr<InputConfigOverride> Get() { return DefaultFactory().Get(); }

    void Init(const std::shared_ptr<IRemoteConfig>& remoteConfig, std::shared_ptr<InputConfig> inputConfig);
    // Present sensitivities and a present active list replace the tuning's; non-empty default
    // and tutorial control names replace its; absent or empty members change nothing. An
    // unknown control name is skipped with a warning, and so is a sensitivity range that is not
    // finite, inverted or not above 0; the other members still apply.
    void Update() const;

    std::optional<InputSensitivity> Accelerometer;
    std::optional<InputSensitivity> LeftRight;
    std::optional<std::vector<std::string>> ActiveControls;
    std::optional<std::string> DefaultControl;
    std::optional<std::string> AlternativeTutorialControl;

private:
    std::shared_ptr<InputConfig> _inputConfig;
};

template <>
struct JsonMap<InputConfigOverride> {
    using T = InputConfigOverride;
    static constexpr auto Fields() {
        return std::tuple{Field("Accelerometer", &T::Accelerometer), Field("LeftRight", &T::LeftRight), Field("ActiveControls", &T::ActiveControls),
                          Field("DefaultControl", &T::DefaultControl), Field("AlternativeTutorialControl", &T::AlternativeTutorialControl)};
    }
};

}  // namespace torvane
