/*
 * Turns the "[BuildInfo]" text into typed fields and back. The constructor splits the text into
 * views, checks the first line and copies each known value into its field, so the source text need
 * not outlive the object. ToString writes the same layout that the constructor reads.
 */
#include "foundation/identity/BuildInfoData.h"

#include <vector>

#include "foundation/core/Exceptions.h"

namespace Oxbel {

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded, so the result does not depend on the process locale.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Lines end at "\r\n", "\n" or "\r", as a text reader splits them.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        // Skips the second half of "\r\n", so the pair ends one line, not two: "a\r\n\r\nb" gives
        // "a", "" and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Keeps a last line that has no line break; a text that ends in a break adds no empty line.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

const char* BooleanText(bool value) { return value ? "True" : "False"; }

}  // namespace

bool ParseBoolean(std::string_view text) {
    const auto trimmed = Trim(text);
    if (EqualsIgnoringCase(trimmed, "True")) return true;
    if (EqualsIgnoringCase(trimmed, "False")) return false;
    throw torvane::FormatException("String '" + std::string(text) + "' was not recognized as a valid Boolean.");
}

BuildInfoData::BuildInfoData(std::string_view text) {
    const auto lines = SplitLines(text);
    if (lines.empty() || lines.front() != "[BuildInfo]") throw torvane::FormatException("Not a BuildInfo");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto line = lines[i];
        const auto colon = line.find(':');
        // Blank lines and lines without a colon are skipped, not treated as errors.
        if (line.empty() || colon == std::string_view::npos) continue;
        const auto key = line.substr(0, colon);
        // Only the first colon separates, so "BuildDate: 10:30" keeps "10:30". The value is
        // trimmed but the key is not, so an indented key matches no field.
        const auto value = Trim(line.substr(colon + 1));
        // Unknown keys are ignored, absent ones leave the field's default, and a repeated key
        // overwrites the earlier value.
        if (key == "AppVersion") AppVersion = value;
        else if (key == "BuildNumber") BuildNumber = value;
        else if (key == "BuildDate") BuildDate = value;
        else if (key == "IsRetail") IsRetail = ParseBoolean(value);
        else if (key == "IsEngineDevelopment") IsEngineDevelopment = ParseBoolean(value);
        else if (key == "CompanyName") CompanyName = value;
        else if (key == "ProductName") ProductName = value;
        else if (key == "iPhoneBundleIdentifier") iPhoneBundleIdentifier = value;
    }
}

std::string BuildInfoData::ToString() const {
    std::string text = "[BuildInfo]\n";
    const auto line = [&text](std::string_view key, std::string_view value) { text.append(key).append(": ").append(value).append("\n"); };
    line("AppVersion", AppVersion);
    line("BuildNumber", BuildNumber);
    line("BuildDate", BuildDate);
    line("IsRetail", BooleanText(IsRetail));
    line("IsEngineDevelopment", BooleanText(IsEngineDevelopment));
    line("CompanyName", CompanyName);
    line("ProductName", ProductName);
    line("iPhoneBundleIdentifier", iPhoneBundleIdentifier);
    return text;
}

}  // namespace Oxbel
