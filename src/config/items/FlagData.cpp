/*
 * Selects flags by continent, sorted by country name, and finds one by country code. Both queries
 * scan the whole list they are given and return shared pointers to the same flags, not copies.
 * They dereference each flag they visit, so the list must hold no null entries.
 */
#include "config/items/FlagData.h"

#include <algorithm>
#include <cctype>

namespace torvane {

std::string FlagData::ContinentName(Continent continent) { return EnumName(continent); }

namespace {

// Letters compare without case first, then lower before upper; other bytes by value.
int CompareNames(const std::string& a, const std::string& b) {
    const std::size_t length = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < length; ++i) {
        // The cast matters: a negative char passed to tolower is undefined behaviour.
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // When one name begins with the other, the shorter comes first: Niger before Nigeria.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Reached only for names equal but for case, so case breaks ties and never outweighs a letter:
    // "chad" precedes "Chad", yet "Chad" precedes "chile".
    for (std::size_t i = 0; i < length; ++i) {
        const bool lowerA = std::islower(static_cast<unsigned char>(a[i])) != 0;
        const bool lowerB = std::islower(static_cast<unsigned char>(b[i])) != 0;
        if (lowerA != lowerB) return lowerA ? -1 : 1;
    }
    return 0;
}

}  // namespace

namespace FlagDataExtensions {

std::vector<std::shared_ptr<FlagData>> OfContinent(const std::vector<std::shared_ptr<FlagData>>& flags, FlagData::Continent continent) {
    std::vector<std::shared_ptr<FlagData>> matching;
    for (const auto& flag : flags) {
        if (flag->FlagContinent() == continent) matching.push_back(flag);
    }
    // The stable sort keeps flags with identical names in list order.
    std::stable_sort(matching.begin(), matching.end(), [](const auto& a, const auto& b) { return CompareNames(a->Name(), b->Name()) < 0; });
    return matching;
}

std::shared_ptr<FlagData> Get(const std::vector<std::shared_ptr<FlagData>>& flags, std::string_view countryCode) {
    std::string upper(countryCode);
    // Only the requested code is raised to upper case, so "de" finds a flag stored as "DE", but a
    // code stored in lower case never matches.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& flag : flags) {
        if (flag->Code() == upper) return flag;
    }
    return nullptr;
}

}  // namespace FlagDataExtensions

}  // namespace torvane
