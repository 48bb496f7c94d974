/*
 * Builds a table of options and runs a command line against it. The adding methods wrap a parser
 * and the caller's store function into one Option, together with the texts that the usage and the
 * refusals show. Read then looks up each argument, calls the option's set or take, and notes its
 * name for the check on repeats. The options must be added before Read, and targets bound by
 * reference must live until it has run.
 */
#include "foundation/core/OptionReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace torvane {

namespace {

// Help starts in this column; a longer name and value put it on the next line.
constexpr std::size_t kHelpColumn = 28;

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// characters are taken as unsigned since tolower is undefined for negative values.
bool SameName(const std::string& a, const std::string& b, bool ignoreCase) {
    if (!ignoreCase) return a == b;
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// A stream leaves out trailing zeros, so 30.0 shows as "30" and 0.5 as "0.5" in a refusal.
std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string Joined(const std::vector<std::string>& names, const char* separator) {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : separator) + name;
    return text;
}

}  // namespace

std::optional<long long> ReadWholeNumber(const std::string& text, long long low, long long high) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so "12x" gives 12 with stop short
    // of end and is refused. A leading blank or "+" and a number too large for long long fail as
    // well.
    if (text.empty() || failure != std::errc() || stop != end || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<OptionReader::Address> ReadHostPort(const std::string& text) {
    // Splits at the last colon: "localhost:7777" gives "localhost" and "7777". With more than one
    // colon the host part still holds one, which the check below refuses.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    OptionReader::Address address{text.substr(0, colon), 0};
    const auto port = ReadWholeNumber(text.substr(colon + 1), 1, 65535);
    if (!port || address.host.empty() || address.host.find_first_of(" \t:/") != std::string::npos) return std::nullopt;
    address.port = static_cast<int>(*port);
    return address;
}

OptionReader::OptionReader(std::string program, std::string synopsis) : _program(std::move(program)), _synopsis(std::move(synopsis)) {}

OptionReader& OptionReader::IgnoreCase() {
    _ignoreCase = true;
    return *this;
}

// The order of adding is the order of the usage lines, and of two options with the same name Find
// returns the first.
OptionReader& OptionReader::Add(Option option) {
    _options.push_back(std::move(option));
    return *this;
}

// Only ever sets the target to true; without the flag it keeps the value the caller gave it.
OptionReader& OptionReader::Flag(const std::string& name, const std::string& help, bool& target) {
    return Add({.name = name, .help = help, .set = [&target] { target = true; }});
}

OptionReader& OptionReader::Flag(const std::string& name, const std::string& help, std::function<void()> set) {
    return Add({.name = name, .help = help, .set = std::move(set)});
}

// The refusal text and the check are made from the same two bounds, so they cannot disagree.
OptionReader& OptionReader::Whole(const std::string& name, const std::string& value, const std::string& help, long long low, long long high,
                                  std::function<void(long long)> store) {
    return Add({.name = name,
                .value = value,
                .help = help,
                .wants = "a whole number from " + std::to_string(low) + " to " + std::to_string(high),
                .take = [low, high, store = std::move(store)](const std::string& text) {
                    const auto number = ReadWholeNumber(text, low, high);
                    if (number) store(*number);
                    return number.has_value();
                }});
}

OptionReader& OptionReader::Decimal(const std::string& name, const std::string& value, const std::string& help, double low, double high,
                                    const std::string& unit, std::function<void(double)> store) {
    return Add({.name = name,
                .value = value,
                .help = help,
                .wants = unit + " from " + Number(low) + " to " + Number(high),
                .take = [low, high, store = std::move(store)](const std::string& text) {
                    double number = 0.0;
                    const char* end = text.data() + text.size();
                    const auto [stop, failure] = std::from_chars(text.data(), end, number);
                    // from_chars also reads "inf" and "nan". A NaN compares false with both bounds
                    // and would pass the range test, so isfinite is asked first.
                    if (text.empty() || failure != std::errc() || stop != end || !std::isfinite(number) || number < low || number > high)
                        return false;
                    store(number);
                    return true;
                }});
}

OptionReader& OptionReader::Choice(const std::string& name, const std::string& help, std::vector<std::string> names,
                                   std::function<void(const std::string&)> store) {
    // Both texts are made before names is moved into the check below. For "low" and "high" they
    // are "one of low, high" and "low|high".
    std::string wants = "one of " + Joined(names, ", ");
    std::string value = Joined(names, "|");
    return Add({.name = name,
                .value = std::move(value),
                .help = help,
                .wants = std::move(wants),
                .take = [names = std::move(names), store = std::move(store)](const std::string& text) {
                    // Compares letter for letter, even when IgnoreCase is set, which concerns
                    // option names alone.
                    if (std::find(names.begin(), names.end(), text) == names.end()) return false;
                    store(text);
                    return true;
                }});
}

OptionReader& OptionReader::Choice(const std::string& name, const std::string& help, std::vector<std::string> names, std::string& target) {
    return Choice(name, help, std::move(names), [&target](const std::string& text) { target = text; });
}

OptionReader& OptionReader::HostPort(const std::string& name, const std::string& help, std::function<void(const Address&)> store) {
    return Add({.name = name,
                .value = "HOST:PORT",
                .help = help,
                .wants = "HOST:PORT with a port from 1 to 65535",
                .take = [store = std::move(store)](const std::string& text) {
                    const auto address = ReadHostPort(text);
                    if (address) store(*address);
                    return address.has_value();
                }});
}

OptionReader& OptionReader::HostPort(const std::string& name, const std::string& help, std::optional<std::string>& target) {
    // Puts the address together again from its parsed parts, so "host:0080" is stored as
    // "host:80".
    return HostPort(name, help, [&target](const Address& address) { target = address.host + ":" + std::to_string(address.port); });
}

OptionReader& OptionReader::Size(const std::string& name, const std::string& help, int low, int high,
                                 std::function<void(const Dimensions&)> store) {
    return Add({.name = name,
                .value = "WIDTHxHEIGHT",
                .help = help,
                .wants = "WIDTHxHEIGHT in pixels, " + std::to_string(low) + " to " + std::to_string(high) + " each",
                .take = [low, high, store = std::move(store)](const std::string& text) {
                    // Splits at the first small "x": "1280x720" gives 1280 and 720. In
                    // "1280x720x2" the second part is "720x2", which is no whole number.
                    const auto cross = text.find('x');
                    if (cross == std::string::npos) return false;
                    const auto width = ReadWholeNumber(text.substr(0, cross), low, high);
                    const auto height = ReadWholeNumber(text.substr(cross + 1), low, high);
                    if (!width || !height) return false;
                    // The casts lose nothing, since both bounds are ints.
                    store({static_cast<int>(*width), static_cast<int>(*height)});
                    return true;
                }});
}

OptionReader& OptionReader::Path(const std::string& name, const std::string& value, const std::string& help,
                                 std::function<void(const std::filesystem::path&)> store) {
    return Add(
        {.name = name, .value = value, .help = help, .wants = "a file name", .take = [store = std::move(store)](const std::string& text) {
             if (text.empty()) return false;
             store(text);
             return true;
         }});
}

OptionReader& OptionReader::Text(const std::string& name, const std::string& value, const std::string& help,
                                 std::function<void(const std::string&)> store, const std::string& wants,
                                 std::function<bool(const std::string&)> accepts) {
    return Add({.name = name,
                .value = value,
                .help = help,
                .wants = wants.empty() ? value : wants,
                .take = [store = std::move(store), accepts = std::move(accepts)](const std::string& text) {
                    // A given accepts decides alone, also on an empty text; without one, any text
                    // but the empty one will do.
                    if (accepts ? !accepts(text) : text.empty()) return false;
                    store(text);
                    return true;
                }});
}

OptionReader& OptionReader::Repeatable() {
    // Must follow directly on the option it is meant for. On an empty table it does nothing.
    if (!_options.empty()) _options.back().repeatable = true;
    return *this;
}

// The words are kept apart from the named options, so Find never returns them. A second call
// replaces the first.
OptionReader& OptionReader::Words(const std::string& value, const std::string& help, std::function<bool(const std::string&)> accepts,
                                  std::function<void(const std::string&)> store) {
    _words =
        Option{.value = value, .help = help, .take = [accepts = std::move(accepts), store = std::move(store)](const std::string& text) {
                   if (!accepts(text)) return false;
                   store(text);
                   return true;
               }};
    return *this;
}

// The pointer leads into _options and holds until another option is added.
const OptionReader::Option* OptionReader::Find(const std::string& argument) const {
    for (const Option& option : _options) {
        if (SameName(option.name, argument, _ignoreCase)) return &option;
    }
    return nullptr;
}

// Values are stored as they are met, so after an Error the targets of earlier options already have
// their new values.
OptionReader::Outcome OptionReader::Read(const std::vector<std::string>& arguments, std::string& error) {
    _given.clear();
    // A pass of its own, so that help and version are answered before a target is touched or an
    // error found. It also sees these words where an option's value would stand.
    for (const auto& argument : arguments) {
        if (argument == "--help" || argument == "-h") return Outcome::Help;
        if (argument == "--version") return Outcome::Version;
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const Option* option = Find(argument);
        if (option == nullptr) {
            // A single "-" counts as a word, not as an option.
            const bool word = !argument.starts_with("-") || argument == "-";
            if (word && _words && _words->take(argument)) continue;
            // The refusal names what was expected: with words shown as "COMMAND" a bad one reads
            // "unknown command", while an argument with a dash reads "unknown option".
            std::string noun = word && _words ? _words->value : "option";
            std::transform(noun.begin(), noun.end(), noun.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            error = "unknown " + noun + " \"" + argument + "\"";
            return Outcome::Error;
        }
        // Asks by the name in the table, so "-port" and "-PORT" count as the same option under
        // IgnoreCase.
        if (!option->repeatable && Given(option->name)) {
            error = option->name + " is given twice";
            return Outcome::Error;
        }
        _given.push_back(option->name);
        // An option with set is a flag and leaves the next argument alone.
        if (option->set) {
            option->set();
            continue;
        }
        if (i + 1 >= arguments.size()) {
            error = option->name + " wants " + option->wants;
            return Outcome::Error;
        }
        // The next argument is the value whatever it starts with, so a negative number such as
        // "-5" can be given. Moving i on keeps it from being read as an option.
        const std::string& value = arguments[++i];
        if (!option->take(value)) {
            error = option->name + " wants " + option->wants + ", not \"" + value + "\"";
            return Outcome::Error;
        }
    }
    return Outcome::Run;
}

// Compares exactly, also under IgnoreCase, because _given holds the names as added.
bool OptionReader::Given(const std::string& name) const { return std::find(_given.begin(), _given.end(), name) != _given.end(); }

std::string OptionReader::Usage() const {
    std::string usage = "usage: " + _program + (_synopsis.empty() ? "" : " " + _synopsis) + "\n";
    const auto line = [&usage](const std::string& left, const std::string& help) {
        std::string text = "  " + left;
        // Keeps at least two blanks before the help. A left part of 24 characters makes 26 with
        // the indent and is padded to 28; one of 25 gets a line of its own, and the help starts on
        // the next.
        if (text.size() + 1 >= kHelpColumn) {
            usage += text + "\n";
            text.clear();
        }
        text.resize(kHelpColumn, ' ');
        usage += text + help + "\n";
    };
    for (const Option& option : _options) {
        line(option.name + (option.value.empty() ? "" : " " + option.value) + (option.repeatable ? "..." : ""), option.help);
    }
    if (_words) line(_words->value + "...", _words->help);
    // These two are answered by Read itself and are not in the table, so their lines are added by
    // hand.
    line("--help", "prints this and stops");
    line("--version", "prints the program's version and stops");
    return usage;
}

}  // namespace torvane
