#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace torvane {

// One command of a program read against a table of its options. Each option has a name, the
// kind of value it takes, a line of help and where its value goes; the usage is built from the
// same table, so it never leaves one out. An unknown option, one given twice (unless it is
// repeatable) and a value that is missing or does not fit are refused, the reason naming the
// option and what it wants ("--laps wants a whole number from 1 to 50, not \"x\"").
// "--help" (or "-h") and "--version" anywhere on the line are answered before anything else.
class OptionReader {
public:
    struct Address {
        std::string host;
        int port = 0;
    };
    struct Dimensions {
        int width = 0;
        int height = 0;
    };
    enum class Outcome { Run, Help, Version, Error };

    // program: "torvane"; synopsis: the usage line after the program's name, for the options
    // that pick the command ("--headless --race NAME").
    OptionReader(std::string program, std::string synopsis);

    // Option names match in any letter case ("-PORT" for "-port").
    OptionReader& IgnoreCase();

    // An option without a value.
    OptionReader& Flag(const std::string& name, const std::string& help, bool& target);
    OptionReader& Flag(const std::string& name, const std::string& help, std::function<void()> set);
    // A whole number from low to high.
    OptionReader& Whole(const std::string& name, const std::string& value, const std::string& help, long long low, long long high,
                        std::function<void(long long)> store);
    template <typename T>
    OptionReader& Whole(const std::string& name, const std::string& value, const std::string& help, long long low, long long high,
                        T& target) {
        return Whole(name, value, help, low, high, [&target](long long number) { target = static_cast<ValueType<T>>(number); });
    }
    // A decimal number from low to high, in `unit` ("seconds").
    OptionReader& Decimal(const std::string& name, const std::string& value, const std::string& help, double low, double high,
                          const std::string& unit, std::function<void(double)> store);
    template <typename T>
    OptionReader& Decimal(const std::string& name, const std::string& value, const std::string& help, double low, double high,
                          const std::string& unit, T& target) {
        return Decimal(name, value, help, low, high, unit, [&target](double number) { target = static_cast<ValueType<T>>(number); });
    }
    // One of the names, in the letter case given.
    OptionReader& Choice(const std::string& name, const std::string& help, std::vector<std::string> names,
                         std::function<void(const std::string&)> store);
    OptionReader& Choice(const std::string& name, const std::string& help, std::vector<std::string> names, std::string& target);
    // HOST:PORT with a port from 1 to 65535; the host has no blank, ':' or '/'.
    OptionReader& HostPort(const std::string& name, const std::string& help, std::function<void(const Address&)> store);
    OptionReader& HostPort(const std::string& name, const std::string& help, std::optional<std::string>& target);
    // WIDTHxHEIGHT, each side from low to high.
    OptionReader& Size(const std::string& name, const std::string& help, int low, int high, std::function<void(const Dimensions&)> store);
    // A file's path; not empty.
    OptionReader& Path(const std::string& name, const std::string& value, const std::string& help,
                       std::function<void(const std::filesystem::path&)> store);
    template <typename T>
    OptionReader& Path(const std::string& name, const std::string& value, const std::string& help, T& target) {
        return Path(name, value, help, [&target](const std::filesystem::path& path) { target = path; });
    }
    // Free text. `wants` and `accepts`, when given, say what the text must be ("a UUID"); an
    // empty text is refused unless `accepts` takes it.
    OptionReader& Text(const std::string& name, const std::string& value, const std::string& help,
                       std::function<void(const std::string&)> store, const std::string& wants = {},
                       std::function<bool(const std::string&)> accepts = {});
    template <typename T>
    OptionReader& Text(const std::string& name, const std::string& value, const std::string& help, T& target, const std::string& wants = {},
                       std::function<bool(const std::string&)> accepts = {}) {
        return Text(
            name, value, help, [&target](const std::string& text) { target = text; }, wants, std::move(accepts));
    }
    // The option added last may be given more than once; each value is stored in turn.
    OptionReader& Repeatable();
    // Words that are no option ("connect"), each one that `accepts` takes; without this, such a
    // word is refused.
    OptionReader& Words(const std::string& value, const std::string& help, std::function<bool(const std::string&)> accepts,
                        std::function<void(const std::string&)> store);

    // Reads the arguments (the program's name not among them) into the targets. Error: the
    // one-line reason in `error`.
    Outcome Read(const std::vector<std::string>& arguments, std::string& error);
    // Whether Read met the option (by its name as added).
    bool Given(const std::string& name) const;

    // "usage: PROGRAM SYNOPSIS" and a line for each option with its value and help.
    std::string Usage() const;
    const std::string& Program() const { return _program; }

private:
    template <typename T>
    struct Unwrap {
        using Type = T;
    };
    template <typename T>
    struct Unwrap<std::optional<T>> {
        using Type = T;
    };
    template <typename T>
    using ValueType = typename Unwrap<T>::Type;

    struct Option {
        std::string name{};
        // The value's placeholder in the usage; empty for a flag.
        std::string value{};
        std::string help{};
        // What a value must be, for the refusal ("a whole number from 1 to 50").
        std::string wants{};
        bool repeatable = false;
        // Stores the value; false when it does not fit.
        std::function<bool(const std::string&)> take{};
        std::function<void()> set{};
    };

    OptionReader& Add(Option option);
    const Option* Find(const std::string& argument) const;

    std::string _program;
    std::string _synopsis;
    bool _ignoreCase = false;
    std::vector<Option> _options;
    std::optional<Option> _words;
    std::vector<std::string> _given;
};

// HOST:PORT with a port from 1 to 65535 and a host without blanks, ':' or '/'; none for
// anything else.
std::optional<OptionReader::Address> ReadHostPort(const std::string& text);
// A whole number of that text, all of it, from low to high.
std::optional<long long> ReadWholeNumber(const std::string& text, long long low, long long high);

}  // namespace torvane
