/*
 * Looks the description up from its key at each call, storing no text.
 */
#include "config/items/CollectibleItemData.h"

#include "config/Localization.h"

namespace torvane {

std::string CollectibleItemData::Description() const { return LocalizedText(_descriptionKey); }

}  // namespace torvane
