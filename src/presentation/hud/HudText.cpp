#include "presentation/hud/HudText.h"

#include <cmath>
#include <limits>

#include "foundation/text/LocalizationManager.h"
#include "foundation/text/Utils.h"

namespace torvane {

namespace {
// A '<' followed by this is never read as the start of a tag: the layout takes the first '<'
// as a character, then applies an empty size change.
constexpr std::string_view kInertTag = "<size=100%></size>";
}  // namespace

std::string HudText::RaceTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= std::numeric_limits<float>::denorm_min()) return std::string(kNoTime);
    return Utils::FormatTimeForRacing(seconds);
}

std::string HudText::WholeNumber(float value) {
    if (!std::isfinite(value)) return "0";
    std::string text = Utils::FormatFixed(value, 0);
    return text == "-0" ? "0" : text;
}

std::string HudText::EscapeTags(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        escaped += c;
        if (c == '<') escaped += kInertTag;
    }
    return escaped;
}

std::string HudText::Localise(std::string_view key) {
    auto* manager = Oxbel::Modules::LocalizationManager::Instance();
    return manager ? manager->GetLocalizedString(key) : std::string(key);
}

}  // namespace torvane
