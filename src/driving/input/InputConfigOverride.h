#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/driving/InputConfig.h"
#include "config/json/JsonMapping.h"

namespace torvane {

// The controls override of remote configuration (root "InputConfigOverride"). Every member
// may be absent; an absent or empty member leaves the controls tuning as it is.
class InputConfigOverride {
public:
    static constexpr const char* RootName = "InputConfigOverride";

    std::optional<InputSensitivity> Accelerometer;
    std::optional<InputSensitivity> LeftRight;
    std::optional<std::vector<std::string>> ActiveControls;
    std::optional<std::string> DefaultControl;
    std::optional<std::string> AlternativeTutorialControl;

    // Binds the controls tuning and applies the override once. The tuning must outlive the
    // binding; the remote configuration calls Update again on each change.
    void Init(InputConfig& inputConfig);

    // Reads every member first and applies only then, so a bad member never leaves the tuning
    // half changed: an unknown control name is skipped with a warning, a sensitivity range
    // that is not finite, inverted or not above 0 is skipped with a warning.
    void Update();

private:
    InputConfig* _inputConfig = nullptr;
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
