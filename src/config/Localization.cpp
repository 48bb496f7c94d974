#include "config/Localization.h"

namespace torvane {

namespace {

TextLookup& Lookup() {
    static TextLookup lookup;
    return lookup;
}

}  // namespace

void SetTextLookup(TextLookup lookup) { Lookup() = std::move(lookup); }

std::string LocalizedText(std::string_view key) {
    if (const auto& lookup = Lookup()) {
        if (auto text = lookup(key)) return *text;
    }
    return std::string(key);
}

}  // namespace torvane
