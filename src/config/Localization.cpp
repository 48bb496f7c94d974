/*
 * Turns a key into its text by asking the manager current at each call; nothing is cached.
 */
#include "config/Localization.h"

#include "foundation/text/LocalizationManager.h"

namespace torvane {

std::string LocalizedText(std::string_view key) {
    if (auto* manager = Oxbel::Modules::LocalizationManager::Instance()) return manager->GetLocalizedString(key);
    return std::string(key);
}

}  // namespace torvane
