#pragma once

#include <map>
#include <string>
#include <vector>

#include "config/driving/ControlType.h"

namespace torvane::screens {

// How the settings name and describe one control scheme.
struct ControlDescription {
    ControlType type = ControlType::None;
    std::string nameKey;
    std::string descriptionKey;
};

// The descriptions of the control schemes in display order, with a look-up by scheme.
class ControlsDescriptionData {
public:
    // The game's own list.
    static const ControlsDescriptionData& BuiltIn();

    explicit ControlsDescriptionData(std::vector<ControlDescription> descriptions);

    std::vector<ControlDescription> Descriptions() const { return _descriptions; }
    const std::map<ControlType, ControlDescription>& Lookup() const { return _lookup; }

private:
    std::vector<ControlDescription> _descriptions;
    std::map<ControlType, ControlDescription> _lookup;
};

}  // namespace torvane::screens
