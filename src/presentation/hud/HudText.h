#pragma once

#include <string>
#include <string_view>

namespace torvane {

// How the HUD writes its numbers and outside texts into labels.
class HudText {
public:
    // The empty time of the time labels.
    static constexpr std::string_view kNoTime = "--:--:---";

    // A lap or race time as the race records write it ("mm:ss.fff", rounded to the
    // millisecond), so the HUD and the results never disagree on the last digit. Zero,
    // negative and non-finite times show the empty time.
    static std::string RaceTime(float seconds);
    // A whole number rounded as the "F0" format does (half away from zero); a value that rounds
    // to zero shows "0", never "-0", and a non-finite one shows "0".
    static std::string WholeNumber(float value);
    // Text from outside (a player's name) made safe for labels with inline tags: every '<' is
    // followed by a tag that changes nothing, so no tag in the text is ever applied, and the
    // text reads exactly as written.
    static std::string EscapeTags(std::string_view text);
    // The key's text in the selected language; the key itself without a localisation manager
    // or for a key it lacks.
    static std::string Localise(std::string_view key);
};

}  // namespace torvane
