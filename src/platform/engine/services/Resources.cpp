/*
 * Maps relative resource names to files under one data folder and reads them whole. The three
 * loads go through ReadFile, which gets its path from Resolve and so passes the path check first.
 * The chosen folder and the names already reported as malformed share one mutex, which is not
 * recursive, so no code here may call DataFolder while holding it.
 */
#include "platform/engine/services/Resources.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "platform/engine/Debug.h"

namespace torvane::platform::engine {

namespace {

struct State {
    std::mutex mutex;
    std::optional<std::filesystem::path> folder;
    std::set<std::string> reportedMalformed;
};

State& Shared() {
    static State state;
    return state;
}

std::filesystem::path FindDataFolder() {
    if (const char* fromEnvironment = std::getenv("TORVANE_DATA"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Walks upwards: for /opt/app/bin/run it tries /opt/app/bin/data, /opt/app/data, /opt/data
        // and /data, and the nearest one wins.
        for (auto folder = executable.parent_path(); !folder.empty(); folder = folder.parent_path()) {
            auto candidate = folder / "data";
            if (std::filesystem::is_directory(candidate, error)) {
                return candidate;
            }
            // The parent of the root is the root itself, so without this stop the loop would never
            // end.
            if (folder == folder.root_path()) {
                break;
            }
        }
    }
    return std::filesystem::current_path(error) / "data";
}

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) {
        return false;
    }
    std::filesystem::path relative(path);
    // Joining a folder with an absolute path drops the folder, so such a path must be refused
    // before Resolve joins them.
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
        return false;
    }
    for (const auto& component : relative) {
        // The test is on whole components: "a/../b" is refused although it stays inside, while
        // "a..b" passes.
        if (component == "..") {
            return false;
        }
    }
    return true;
}

std::optional<std::string> ReadFile(std::string_view path) {
    auto file = Resources::Resolve(path);
    if (!file) {
        return std::nullopt;
    }
    std::error_code error;
    // A directory can be opened as a stream on Linux, so regular files are required here; the
    // error_code form answers false instead of throwing.
    if (!std::filesystem::is_regular_file(*file, error)) {
        return std::nullopt;
    }
    std::ifstream stream(*file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) {
        return std::nullopt;
    }
    return content;
}

}  // namespace

std::filesystem::path Resources::DataFolder() {
    auto& state = Shared();
    std::lock_guard lock(state.mutex);
    // The lookup runs once and its answer is kept until SetDataFolder changes it.
    if (!state.folder) {
        state.folder = FindDataFolder();
    }
    return *state.folder;
}

void Resources::SetDataFolder(const std::filesystem::path& folder) {
    auto& state = Shared();
    std::lock_guard lock(state.mutex);
    if (folder.empty()) {
        state.folder.reset();
    } else {
        state.folder = folder;
    }
    // Names are relative, so under a new folder the same name can mean another file and deserves
    // its own report.
    state.reportedMalformed.clear();
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path) {
    if (!IsSafeRelativePath(path)) {
        return std::nullopt;
    }
    return DataFolder() / std::filesystem::path(path);
}

std::optional<std::string> Resources::LoadText(std::string_view path) { return ReadFile(path); }

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path) {
    auto content = ReadFile(path);
    if (!content) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(content->begin(), content->end());
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
    auto content = ReadFile(path);
    if (!content) {
        return std::nullopt;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value.
    auto document = nlohmann::json::parse(*content, nullptr, false);
    if (!document.is_discarded()) {
        return document;
    }
    auto& state = Shared();
    bool firstReport;
    {
        // The lock covers only the insert, whose second member is true the first time a name is
        // added; logging happens after it is released.
        std::lock_guard lock(state.mutex);
        firstReport = state.reportedMalformed.insert(std::string(path)).second;
    }
    if (firstReport) {
        Debug::LogError("Resources: malformed JSON in \"" + std::string(path) + "\"");
    }
    return std::nullopt;
}

}  // namespace torvane::platform::engine
