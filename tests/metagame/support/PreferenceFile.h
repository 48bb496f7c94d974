#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/engine/services/PreferenceStore.h"

namespace torvane::testing {

// A private preference file for one test, removed afterwards.
class PreferenceFile {
public:
    PreferenceFile() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        _file = std::filesystem::temp_directory_path() /
                ("torvane-metagame-prefs-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name() + ".json");
        std::filesystem::remove(_file);
        platform::engine::PreferenceStore::UseFile(_file);
    }
    ~PreferenceFile() {
        platform::engine::PreferenceStore::Reset();
        std::filesystem::remove(_file);
    }
    PreferenceFile(const PreferenceFile&) = delete;
    PreferenceFile& operator=(const PreferenceFile&) = delete;

    // A fresh start of the game on the same file.
    void Reload() const { platform::engine::PreferenceStore::UseFile(_file); }

private:
    std::filesystem::path _file;
};

}  // namespace torvane::testing
