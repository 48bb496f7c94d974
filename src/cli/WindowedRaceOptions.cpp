/*
 * Turns the command line of a windowed race into a WindowedRaceOptions. Table describes the
 * options once and ties each to a field, so Parse and Usage work from the same list. Parse lets
 * the reader fill the fields, then checks the rules between options that a single entry cannot
 * express, and finally puts the autopilot on for screenshots.
 */
#include "cli/WindowedRaceOptions.h"

#include <algorithm>
#include <iterator>

#include "config/json/EnumText.h"
#include "foundation/core/OptionReader.h"

namespace torvane {

namespace {

// The command line's short names of the effects and their settings' names.
constexpr std::pair<const char*, const char*> kEffects[] = {
    {"occlusion", "Occlusion"}, {"fog", "HeightFog"}, {"dof", "DepthOfField"}, {"bloom", "BloomDual"}, {"motionblur", "MotionBlur"}};

// Tells three cases apart: nullopt for a list with an unknown name, an empty list for "none", and
// otherwise the settings' names in the order given. "fog,bloom" becomes HeightFog and BloomDual.
// Repeated names are kept.
std::optional<std::vector<std::string>> ParseEffects(const std::string& text) {
    std::vector<std::string> names;
    if (text == "all") {
        for (const auto& [shortName, name] : kEffects) names.emplace_back(name);
        return names;
    }
    if (text == "none") return names;
    std::size_t start = 0;
    // The bound includes the end of the text, so an empty last item is looked up as well and
    // fails: "fog," is rejected, and so is an empty text.
    while (start <= text.size()) {
        // Without a further comma, find returns npos and min brings it down to the text's length.
        // The last item then ends there, and start moves past the end, which stops the loop.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        const auto found = std::find_if(std::begin(kEffects), std::end(kEffects), [&](const auto& effect) { return item == effect.first; });
        if (found == std::end(kEffects)) return std::nullopt;
        names.emplace_back(found->second);
        start = comma + 1;
    }
    return names;
}

// The reader is tied to the fields of the options passed in, and its setters hold references to
// them, so the options must outlive the reader.
OptionReader Table(WindowedRaceOptions& options) {
    OptionReader reader("torvane", "--race NAME [options]");
    reader.Choice("--race", "the race, in a window", {"versus", "timetrial", "tutorial1", "tutorial2", "tutorial3"}, options.race)
        .Text("--track", "ID|NAME", "a track's id or title (else the race's own)", options.track, "a track's id or name")
        .Whole("--laps", "N", "laps of the race (else the race's own)", 1, 50, options.laps)
        .Whole("--seed", "S", "seed of the race's random rolls (1)", 0, 4294967295LL, options.seed)
        .Text(
            "--controls",
            "Keyboard|LeftRightOpposingSide|LeftRightSameSide|LeftRightOpposingSideLessArea|LeftRightOpposingSideBothToBrake|Accelerometer",
            "the player's control scheme (else the one saved on the device)",
            [&options](const std::string& text) { options.controls = *TryParseEnum<ControlType>(text, true); }, "a control scheme",
            [](const std::string& text) {
                // The setter above dereferences its parse result without a test and depends on
                // this check having turned down text that names no scheme.
                const auto scheme = TryParseEnum<ControlType>(text, true);
                // None parses as a value of the enum but is no scheme a player can drive with, so
                // it is refused here.
                return scheme && *scheme != ControlType::None;
            })
        .Flag("--autopilot", "the arcade autopilot drives the player's car", options.autopilot)
        .Flag("--world-tags", "the racers' badges float over their cars", options.worldTags)
        .Path("--screenshot", "FILE.png", "draw offscreen (no display needed) and write the frame at --at", options.screenshot)
        .Choice("--quality", "the picture's quality level (high)", {"low", "medium", "high"}, options.quality)
        .Text(
            "--effects", "all|none|occlusion,fog,dof,bloom,motionblur", "the full-screen effects allowed to run (all)",
            [&options](const std::string& text) { options.effects = ParseEffects(text); }, "a list of effects",
            [](const std::string& text) { return ParseEffects(text).has_value(); })
        .Path("--render-log", "FILE.txt", "write the screenshot frame's render passes", options.renderLog)
        .Choice("--phase", "the screenshot's camera: the track preview before the start, the race, the race-end camera (race)",
                {"preview", "race", "end"}, options.phase)
        .Decimal("--at", "SECONDS", "time of the screenshot into its phase: race time in the race (0)", 0.0, 3600.0, "seconds", options.at)
        .Size("--size", "window or screenshot size in pixels (1280x720)", 16, 8192, [&options](const OptionReader::Dimensions& size) {
            options.width = size.width;
            options.height = size.height;
        });
    return reader;
}

}  // namespace

std::string WindowedRaceOptions::Usage() {
    // Table needs an object to tie its entries to; nothing is read into this one, and it is
    // dropped once the text is made.
    WindowedRaceOptions scratch;
    return Table(scratch).Usage();
}

// The returned options are complete only after the checks following Read, since fields are already
// filled while the arguments are being read.
std::optional<WindowedRaceOptions> WindowedRaceOptions::Parse(const std::vector<std::string>& arguments, std::string& error) {
    WindowedRaceOptions options;
    OptionReader reader = Table(options);
    switch (reader.Read(arguments, error)) {
        case OptionReader::Outcome::Help:
        // Help and version requests are treated as errors here, and the message says that they
        // must stand alone.
        case OptionReader::Outcome::Version: error = "--help and --version take no other option"; return std::nullopt;
        // The caller gets whatever Read left in error.
        case OptionReader::Outcome::Error: return std::nullopt;
        case OptionReader::Outcome::Run: break;
    }
    // An empty race can only be the untouched default, as the table accepts just the five listed
    // names.
    if (options.race.empty()) {
        error = "--race needs a race";
        return std::nullopt;
    }
    if (options.renderLog && !options.screenshot) {
        error = "--render-log belongs to --screenshot";
        return std::nullopt;
    }
    // The field alone cannot tell "--at 0" from no option, because 0 is also its default, so the
    // reader is asked whether it was given. The same holds for --phase and its default "race";
    // --render-log is an optional and shows its absence by itself.
    if (reader.Given("--at") && !options.screenshot) {
        error = "--at belongs to --screenshot";
        return std::nullopt;
    }
    if (reader.Given("--phase") && !options.screenshot) {
        error = "--phase belongs to --screenshot";
        return std::nullopt;
    }
    // Nobody holds the keys of an offscreen race.
    if (options.screenshot) options.autopilot = true;
    return options;
}

}  // namespace torvane
