/*
 * Answers questions about the device from the running system: uname for model and version,
 * environment variables for API level and locale, and a chain of sources for the time zone.
 * Nothing is cached, so a changed variable shows at the next call. A fact that can't be read comes
 * back as an empty text, 0 or "UTC" instead of an error.
 */
#include "platform/android/DeviceInfoRetriever.h"

#include <sys/utsname.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace torvane::platform::android {

namespace {

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

LocaleCodes CurrentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const auto value = Environment(name);
        // The first variable that isn't empty decides alone: LC_ALL=C gives empty codes even when
        // LANG names a language.
        if (!value.empty()) return DeviceInfoRetriever::ParseLocale(value);
    }
    return {};
}

bool IsZoneName(std::string_view zone) {
    // Keeps absolute paths and ".." out of the result; the loop below also turns down POSIX rules
    // with a comma.
    if (zone.empty() || zone.front() == '/' || zone.find("..") != std::string_view::npos) return false;
    for (const unsigned char c : zone) {
        if (!std::isalnum(c) && c != '/' && c != '_' && c != '-' && c != '+') return false;
    }
    return true;
}

}  // namespace

LocaleCodes DeviceInfoRetriever::ParseLocale(std::string_view name) {
    const auto languageEnd = name.find_first_of("_.@");
    std::string_view language = name.substr(0, languageEnd);
    std::string_view region;
    if (languageEnd != std::string_view::npos && name[languageEnd] == '_') {
        region = name.substr(languageEnd + 1);
        region = region.substr(0, region.find_first_of(".@"));
    }
    if (language == "C" || language == "POSIX") return {};
    LocaleCodes codes;
    for (const unsigned char c : language) {
        if (!std::isalpha(c)) return {};
        codes.language += static_cast<char>(std::tolower(c));
    }
    for (const unsigned char c : region) {
        // A bad region costs only the region, while a bad language above voids both codes. Digits
        // pass, so "es_419" gives "es" and "419".
        if (!std::isalnum(c)) return {codes.language, ""};
        codes.region += static_cast<char>(std::toupper(c));
    }
    return codes;
}

std::string DeviceInfoRetriever::getDeviceModel() {
    utsname name{};
    if (uname(&name) != 0) return "";
    return std::string(name.sysname) + " " + name.machine;
}

std::string DeviceInfoRetriever::getSystemVersion() {
    utsname name{};
    if (uname(&name) != 0) return "";
    return name.release;
}

int DeviceInfoRetriever::getSystemSdkInt() {
    const auto text = Environment("TORVANE_ANDROID_SDK_INT");
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "31" gives 31, while "31x", a negative, an overflow or an
    // unset variable gives 0.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return 0;
    return value;
}

std::string DeviceInfoRetriever::getRegionCode() { return CurrentLocale().region; }

std::string DeviceInfoRetriever::getLanguageCode() { return CurrentLocale().language; }

std::string DeviceInfoRetriever::getRegionTimezone() {
    auto zone = Environment("TZ");
    if (!zone.empty() && zone.front() == ':') zone.remove_prefix(1);
    if (IsZoneName(zone)) return std::string(zone);

    std::error_code error;
    const auto target = std::filesystem::read_symlink("/etc/localtime", error).string();
    if (!error) {
        const auto marker = target.find("zoneinfo/");
        // The 9 is the length of "zoneinfo/", so "/usr/share/zoneinfo/Europe/Paris" yields
        // "Europe/Paris".
        if (marker != std::string::npos && IsZoneName(target.substr(marker + 9))) return target.substr(marker + 9);
    }
    std::ifstream file("/etc/timezone");
    std::string line;
    if (std::getline(file, line) && IsZoneName(line)) return line;
    return "UTC";
}

}  // namespace torvane::platform::android
