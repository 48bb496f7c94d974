#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace torvane::platform::engine {

// The per-user preference store: typed int, float and text values under string keys, kept in
// memory and written to "PlayerPrefs.json" in the persistent folder by Save. The file is read
// on first use. A key holds one type; a read with another type answers the default.
//
// A damaged file is reported once, copied aside as "<file>.damaged" and read as an empty store;
// it stays on disk untouched until the next Save replaces it. When no copy can be made, Save
// refuses to replace it.
class PreferenceStore {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store atomically (temporary file, fsync, rename). False, with the failure
    // logged, when the file could not be written; the previous file is then left as it was.
    static bool Save();

    // Points the store at another file and forgets what was loaded (tests); the file is read
    // lazily like the default one.
    static void UseFile(const std::filesystem::path& file);
    // Returns to the default file in the persistent folder and forgets what was loaded.
    static void Reset();

    static std::filesystem::path File();
};

}  // namespace torvane::platform::engine
