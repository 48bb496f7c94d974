#include "config/tours/ConfigModeData.h"

#include <cstdio>

namespace torvane {

std::string ConfigData::SavedId() const {
    // General numeric form with seven significant digits, invariant decimal point.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(_defaultValue));
    return _savedId + buffer;
}

}  // namespace torvane
