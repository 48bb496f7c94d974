#pragma once

#include <map>
#include <string>

namespace torvane::platform::android {

// Desktop form of the "java.util.HashMap" that the maker's Android libraries take.
using HashMap = std::map<std::string, std::string>;

class AndroidUtils {
public:
    // Entries with an empty key or an empty value are left out; an absent map gives an empty one.
    static HashMap HashMapFromDictionary(const std::map<std::string, std::string>* dictionary);
};

}  // namespace torvane::platform::android
