#include "platform/android/AndroidUtils.h"

namespace torvane::platform::android {

HashMap AndroidUtils::HashMapFromDictionary(const std::map<std::string, std::string>* dictionary) {
    HashMap map;
    if (!dictionary) return map;
    for (const auto& [key, value] : *dictionary) {
        if (key.empty() || value.empty()) continue;
        // The source is in key order already, so each entry goes at the end without a search.
        map.emplace_hint(map.end(), key, value);
    }
    return map;
}

}  // namespace torvane::platform::android
