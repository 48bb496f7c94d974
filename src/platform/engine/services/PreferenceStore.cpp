/*
 * Keeps preferences in memory, backed by one JSON file. Reads and edits lock a shared store and
 * load the file on first need; edits reach the disk only through Save, which rewrites the whole
 * file. A file that cannot be read or parsed counts as empty once a copy has been tried, and Save
 * refuses if that copy failed. UseFile and Reset drop unsaved values and make the next access load
 * again.
 */
#include "platform/engine/services/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/services/ApplicationPaths.h"

namespace torvane::platform::engine {

namespace {

using Value = std::variant<int, float, std::string>;

// On disk: {"int": {key: n}, "float": {key: x}, "string": {key: text}}. Non-finite floats are
// written as the texts "NaN", "Infinity" and "-Infinity", which JSON numbers cannot carry.
constexpr const char* IntSection = "int";
constexpr const char* FloatSection = "float";
constexpr const char* StringSection = "string";

// The mutex guards all the fields. Helpers that take a Store& expect the caller to hold it and
// must not lock it again, as it is not recursive.
struct Store {
    std::mutex mutex;
    std::optional<std::filesystem::path> file;
    // Also set when the file is missing or damaged, so the disk is not tried again until UseFile
    // or Reset.
    bool loaded = false;
    // The file on disk is damaged and no copy of it could be kept: saving over it would lose it.
    bool keepDamagedFile = false;
    // One map for the three types, so a key has one value and one type at a time. std::less<> lets
    // find take a string_view without building a string.
    std::map<std::string, Value, std::less<>> values;
};

Store& Shared() {
    static Store store;
    return store;
}

// The path is resolved once and kept; a later change of the persistent data folder has no effect
// until Reset.
std::filesystem::path FileOf(Store& store) {
    if (!store.file) {
        store.file = ApplicationPaths::PersistentDataPath() / "PlayerPrefs.json";
    }
    return *store.file;
}

nlohmann::json FloatToJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Widening to double is exact, so narrowing on load gives back the same float.
    return static_cast<double>(value);
}

std::optional<float> FloatFromJson(const nlohmann::json& value) {
    // Whole numbers pass too: 3 in the float section loads as 3.0f.
    if (value.is_number()) return static_cast<float>(value.get<double>());
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

// All or nothing: a single bad entry makes the whole file count as damaged, rather than loading
// part of it and losing the rest at the next save.
std::optional<std::map<std::string, Value, std::less<>>> Parse(const std::string& content) {
    // The false turns exceptions off; bad syntax comes back as a discarded value.
    auto document = nlohmann::json::parse(content, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return std::nullopt;
    }
    std::map<std::string, Value, std::less<>> values;
    for (const auto& [section, entries] : document.items()) {
        if (!entries.is_object()) {
            return std::nullopt;
        }
        // Sections come in alphabetical order, so a key present in several ends with the value
        // from "string", then "int", then "float".
        for (const auto& [key, value] : entries.items()) {
            if (section == IntSection) {
                if (!value.is_number_integer()) return std::nullopt;
                auto wide = value.get<std::int64_t>();
                // Checked in 64 bits before narrowing: 3000000000 would not fit an int and is
                // refused instead of wrapping.
                if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return std::nullopt;
                values[key] = static_cast<int>(wide);
            } else if (section == FloatSection) {
                auto number = FloatFromJson(value);
                if (!number) return std::nullopt;
                values[key] = *number;
            } else if (section == StringSection) {
                if (!value.is_string()) return std::nullopt;
                values[key] = value.get<std::string>();
            } else {
                return std::nullopt;
            }
        }
    }
    return values;
}

// False when no copy could be kept.
bool SetAside(const std::filesystem::path& file) {
    auto aside = file;
    aside += ".damaged";
    std::error_code error;
    // The damaged file itself stays in place, and a copy from an earlier time is replaced.
    std::filesystem::copy_file(file, aside, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        Debug::LogError("PreferenceStore: \"" + file.string() + "\" is damaged and is read as empty; no copy could be kept (" +
                        error.message() + "), so the store will not save over it");
        return false;
    }
    Debug::LogError("PreferenceStore: \"" + file.string() + "\" is damaged and is read as empty; a copy is kept as \"" + aside.string() +
                    "\"");
    return true;
}

void EnsureLoaded(Store& store) {
    if (store.loaded) {
        return;
    }
    store.loaded = true;
    store.keepDamagedFile = false;
    store.values.clear();
    auto file = FileOf(store);
    std::error_code error;
    // No file is the normal first start: the store stays empty and may be saved.
    if (!std::filesystem::exists(file, error)) {
        return;
    }
    std::ifstream stream(file, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // The iterators read the buffer directly and do not set the stream's end flag, so a complete
    // read leaves it good. A file that could not be opened has failed without reaching its end and
    // lands here.
    if (!stream.good() && !stream.eof()) {
        store.keepDamagedFile = !SetAside(file);
        return;
    }
    if (auto values = Parse(content)) {
        store.values = std::move(*values);
    } else {
        store.keepDamagedFile = !SetAside(file);
    }
}

std::string Serialise(const std::map<std::string, Value, std::less<>>& values) {
    nlohmann::json document = {
        {IntSection, nlohmann::json::object()}, {FloatSection, nlohmann::json::object()}, {StringSection, nlohmann::json::object()}};
    for (const auto& [key, value] : values) {
        if (auto* integer = std::get_if<int>(&value)) {
            document[IntSection][key] = *integer;
        } else if (auto* number = std::get_if<float>(&value)) {
            document[FloatSection][key] = FloatToJson(*number);
        } else {
            document[StringSection][key] = std::get<std::string>(value);
        }
    }
    // Invalid UTF-8 in a text is replaced rather than refusing the whole store.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// write may take only part: if 4096 of 10000 bytes go out, the next call starts at 4096 with 5904
// left. An interrupted call is repeated; after any other failure errno is left for the caller.
bool WriteAll(int descriptor, const std::string& content) {
    std::size_t written = 0;
    while (written < content.size()) {
        auto step = ::write(descriptor, content.data() + written, content.size() - written);
        if (step < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(step);
    }
    return true;
}

// Writes a temporary beside the target, flushes it and renames it over the target, so a reader
// finds either the old content or the new. Being in the same folder keeps the rename within one
// file system.
bool WriteAtomically(const std::filesystem::path& file, const std::string& content) {
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    // A temporary of this process's own: two games saving the same file at once must not
    // write into one temporary, nor rename it from under each other.
    auto temporary = file;
    temporary += "." + std::to_string(::getpid()) + ".tmp";
    // Truncation clears what an earlier failed run with the same process id may have left; mode
    // 0600 gives access to the owner only.
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        Debug::LogError("PreferenceStore: cannot write \"" + temporary.string() + "\": " + std::strerror(errno));
        return false;
    }
    // Flushed before the rename, or a crash could leave the final name on incomplete data.
    bool ok = WriteAll(descriptor, content) && ::fsync(descriptor) == 0;
    // Kept now because close may change errno before the message is logged.
    int savedErrno = errno;
    // close stands first so that it runs even after a failed write.
    ok = (::close(descriptor) == 0) && ok;
    if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
        savedErrno = errno;
        ok = false;
    }
    if (!ok) {
        Debug::LogError("PreferenceStore: cannot save \"" + file.string() + "\": " + std::strerror(savedErrno));
        std::filesystem::remove(temporary, error);
        return false;
    }
    // The rename itself is durable only once the folder is flushed.
    auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures from here on are ignored, since the new file is already in place.
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return true;
}

// A value stored under another type reads as absent: after SetFloat on a key, GetInt returns its
// default.
template <typename T>
std::optional<T> Read(std::string_view key) {
    auto& store = Shared();
    std::lock_guard lock(store.mutex);
    EnsureLoaded(store);
    auto found = store.values.find(key);
    if (found == store.values.end()) return std::nullopt;
    if (auto* value = std::get_if<T>(&found->second)) return *value;
    return std::nullopt;
}

void Write(std::string_view key, Value value) {
    auto& store = Shared();
    std::lock_guard lock(store.mutex);
    EnsureLoaded(store);
    auto found = store.values.find(key);
    if (found == store.values.end()) {
        store.values.emplace(std::string(key), std::move(value));
    } else {
        // Replaces the type along with the value.
        found->second = std::move(value);
    }
}

}  // namespace

int PreferenceStore::GetInt(std::string_view key, int defaultValue) { return Read<int>(key).value_or(defaultValue); }

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) { return Read<float>(key).value_or(defaultValue); }

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    auto value = Read<std::string>(key);
    return value ? std::move(*value) : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int value) { Write(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Write(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

// True whatever the type, so GetInt may still give its default for a key that exists.
bool PreferenceStore::HasKey(std::string_view key) {
    auto& store = Shared();
    std::lock_guard lock(store.mutex);
    EnsureLoaded(store);
    return store.values.find(key) != store.values.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto& store = Shared();
    std::lock_guard lock(store.mutex);
    EnsureLoaded(store);
    if (auto found = store.values.find(key); found != store.values.end()) {
        store.values.erase(found);
    }
}

void PreferenceStore::DeleteAll() {
    auto& store = Shared();
    std::lock_guard lock(store.mutex);
    // Marks the store as loaded without reading, or the next access would bring the old values
    // back from disk. The file keeps them until Save.
    store.loaded = true;
    store.values.clear();
}

bool PreferenceStore::Save() {
    auto& store = Shared();
    std::lock_guard lock(store.mutex);
    // Without this, a Save before any other access would write an empty store over the file, and
    // damage would go unnoticed.
    EnsureLoaded(store);
    if (store.keepDamagedFile) {
        Debug::LogError("PreferenceStore: not saving over the damaged \"" + FileOf(store).string() + "\", of which no copy could be kept");
        return false;
    }
    return WriteAtomically(FileOf(store), Serialise(store.values));
}

// Only records the path; the file is read at the next access that needs values.
void PreferenceStore::UseFile(const std::filesystem::path& file) {
    auto& store = Shared();
    std::lock_guard lock(store.mutex);
    store.file = file;
    store.loaded = false;
    store.keepDamagedFile = false;
    store.values.clear();
}

void PreferenceStore::Reset() {
    auto& store = Shared();
    std::lock_guard lock(store.mutex);
    // Unlike UseFile, forgets the path, so the next use asks ApplicationPaths again.
    store.file.reset();
    store.loaded = false;
    store.keepDamagedFile = false;
    store.values.clear();
}

// Does not load the store, but when no path is set yet, resolving the default one also creates the
// data folder.
std::filesystem::path PreferenceStore::File() {
    auto& store = Shared();
    std::lock_guard lock(store.mutex);
    return FileOf(store);
}

}  // namespace torvane::platform::engine
