#pragma once

#include <filesystem>

#include "support/TempFolder.h"

namespace torvane::testing {

// Points the built-in data folder, the persistent folder and the preference store into a fresh
// temporary folder, and back to their defaults on destruction.
class FoundationSandbox {
public:
    FoundationSandbox();
    ~FoundationSandbox();
    FoundationSandbox(const FoundationSandbox&) = delete;
    FoundationSandbox& operator=(const FoundationSandbox&) = delete;

    const std::filesystem::path& DataFolder() const { return _data; }
    const std::filesystem::path& PersistentFolder() const { return _persistent; }

    // Writes a file below the folder, creating its parents.
    static void Write(const std::filesystem::path& file, const std::string& text);

private:
    TempFolder _folder;
    std::filesystem::path _data;
    std::filesystem::path _persistent;
};

}  // namespace torvane::testing
