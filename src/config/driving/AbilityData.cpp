/*
 * Looks up an ability's title by its key at each call.
 */
#include "config/driving/AbilityData.h"

#include "config/Localization.h"

namespace torvane {

std::string AbilityData::Title() const { return LocalizedText(_titleKey); }

}  // namespace torvane
