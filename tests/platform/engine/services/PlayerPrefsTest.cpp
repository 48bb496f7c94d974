/*
 * Exercises the PlayerPrefs store against a JSON file in a temporary folder: typed values, saving,
 * failed saves, damaged files and two processes writing at once. PlayerPrefs is static, so the
 * fixture points it at its own file before each test and resets it afterwards. Tests change values
 * in memory, call Save to write them out, and call Reload to drop the memory state and read the
 * file again. Errors logged on the way are collected by a Debug sink, so tests can count reports
 * as well as check values.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/services/PlayerPrefs.h"
#include "support/TempFolder.h"

namespace torvane::platform::engine {
namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::UseFile(File());
        // The sink captures this, so TearDown has to swap it out before the fixture is destroyed.
        // Only errors are kept; other log types are dropped while a test runs.
        _previousSink = Debug::SetSink([this](LogType type, std::string_view text) {
            if (type == LogType::Error) _errors.emplace_back(text);
        });
    }
    void TearDown() override {
        Debug::SetSink(_previousSink);
        PlayerPrefs::Reset();
    }

    // The fixture never creates the "prefs" folder, so a first Save also covers a missing parent
    // folder.
    std::filesystem::path File() const { return _folder.Path() / "prefs" / "PlayerPrefs.json"; }

    // A fresh process reading the same file.
    void Reload() { PlayerPrefs::UseFile(File()); }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream stream(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    testing::TempFolder _folder;
    LogSink _previousSink;
    std::vector<std::string> _errors;
};

TEST_F(PlayerPrefsTest, ValuesSurviveSaveAndANewLoad) {
    PlayerPrefs::SetInt("AppDateTimeBoot", -42);
    PlayerPrefs::SetFloat("Camera.MinDistance", 3.25f);
    // Fixed notation with six decimals would turn this into 0, and JSON has no literal for the
    // infinity below; both must still come back exactly equal.
    PlayerPrefs::SetFloat("Tiny", 1.0e-7f);
    PlayerPrefs::SetFloat("Unbounded", INFINITY);
    PlayerPrefs::SetString("Localization.SelectedLanguage", "pt-BR \"quoted\" \xc3\xa9");
    PlayerPrefs::SetString("Empty", "");
    ASSERT_TRUE(PlayerPrefs::Save());

    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("AppDateTimeBoot"), -42);
    EXPECT_EQ(PlayerPrefs::GetFloat("Camera.MinDistance"), 3.25f);
    EXPECT_EQ(PlayerPrefs::GetFloat("Tiny"), 1.0e-7f);
    EXPECT_EQ(PlayerPrefs::GetFloat("Unbounded"), INFINITY);
    EXPECT_EQ(PlayerPrefs::GetString("Localization.SelectedLanguage"), "pt-BR \"quoted\" \xc3\xa9");
    // A stored empty string counts as present, so the default passed to GetString is not used.
    EXPECT_TRUE(PlayerPrefs::HasKey("Empty"));
    EXPECT_EQ(PlayerPrefs::GetString("Empty", "default"), "");
    EXPECT_TRUE(_errors.empty());
}

TEST_F(PlayerPrefsTest, UnsavedChangesAreLostOnANewLoad) {
    PlayerPrefs::SetInt("Saved", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("Unsaved", 2);
    // Deleting is also a memory-only change until Save, so "Saved" is back with 1 after the
    // reload.
    PlayerPrefs::DeleteKey("Saved");

    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("Saved"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Unsaved"));
}

TEST_F(PlayerPrefsTest, AKeyKeepsItsTypeAndOtherTypesReadTheDefault) {
    PlayerPrefs::SetInt("Count", 7);
    PlayerPrefs::SetFloat("Ratio", 2.0f);
    PlayerPrefs::SetString("Name", "12");
    ASSERT_TRUE(PlayerPrefs::Save());
    Reload();

    // There is no conversion between types: the int 7 is not read as 7.0, nor the string "12" as
    // 12.
    EXPECT_EQ(PlayerPrefs::GetFloat("Count", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("Count", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("Ratio", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("Ratio", -1.0f), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("Name", -1), -1);

    // Setting a key with another type replaces the old entry, so the int 7 is gone rather than
    // kept beside the string.
    PlayerPrefs::SetString("Count", "seven");
    EXPECT_EQ(PlayerPrefs::GetInt("Count", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("Count"), "seven");
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("A", 1);
    PlayerPrefs::SetInt("B", 2);
    PlayerPrefs::DeleteKey("A");
    EXPECT_FALSE(PlayerPrefs::HasKey("A"));
    EXPECT_EQ(PlayerPrefs::GetInt("A", 9), 9);
    EXPECT_TRUE(PlayerPrefs::HasKey("B"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("B"));
}

TEST_F(PlayerPrefsTest, SaveLeavesNoTemporaryFileBehind) {
    PlayerPrefs::SetInt("A", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // The second Save covers replacing a file that already exists, not just creating one.
    PlayerPrefs::SetInt("A", 2);
    ASSERT_TRUE(PlayerPrefs::Save());

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(File().parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"PlayerPrefs.json"});
}

TEST_F(PlayerPrefsTest, FailedSaveReportsAndKeepsThePreviousFile) {
    PlayerPrefs::SetInt("A", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    auto before = Read(File());
    // A folder where the temporary file should go makes the write fail.
    std::filesystem::create_directory(File().string() + "." + std::to_string(::getpid()) + ".tmp");
    // The value has to differ from the saved one, or the file comparison below could not tell a
    // kept file from a rewritten one.
    PlayerPrefs::SetInt("A", 2);

    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(_errors.size(), 1u);
    EXPECT_EQ(Read(File()), before);
}

// Two games on one machine save the same file at once: each save is whole, none fails.
TEST_F(PlayerPrefsTest, TwoProcessesSavingAtOnceEachWriteAWholeFile) {
    // From here both processes run the same loop on the same path, each with its own key and its
    // own copy of the store.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    bool allSaved = true;
    for (int i = 0; i < 200; ++i) {
        PlayerPrefs::SetInt(child == 0 ? "Child" : "Parent", i);
        // Save stands on the left of && so that it still runs after an earlier failure.
        allSaved = PlayerPrefs::Save() && allSaved;
    }
    // The child reports through its exit status, since its gtest results would not reach the
    // parent. _exit skips the fixture's teardown and destructors, which must run only in the
    // parent.
    if (child == 0) ::_exit(allSaved ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(allSaved);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Read only after waitpid, when neither process is writing. It asks for well-formed JSON, not
    // for a particular process's keys.
    EXPECT_TRUE(nlohmann::json::accept(Read(File())));
}

TEST_F(PlayerPrefsTest, DamagedFileReadsEmptyIsReportedOnceAndKeptUntilTheNextSave) {
    // Covers cut-off JSON, a wrong top level, values that don't fit their section (99999999999 is
    // above the int limit of 2147483647), an unknown section and raw bytes. The last entry gives
    // its length, 9, because it starts with a zero byte that would otherwise end the string at
    // once.
    const std::vector<std::string> damaged = {
        "{\"int\": {\"A\": 1",
        "[1, 2, 3]",
        R"({"int": {"A": 1.5}})",
        R"({"int": {"A": 99999999999}})",
        R"({"float": {"A": "fast"}})",
        R"({"string": {"A": 3}})",
        R"({"colour": {"A": 3}})",
        std::string("\x00\x01garbage", 9),
    };
    for (const auto& content : damaged) {
        SCOPED_TRACE(content);
        std::filesystem::create_directories(File().parent_path());
        // The unnamed stream is closed at the end of this statement, so the content is on file
        // before Reload.
        std::ofstream(File(), std::ios::binary) << content;
        _errors.clear();
        Reload();

        EXPECT_FALSE(PlayerPrefs::HasKey("A"));
        EXPECT_EQ(PlayerPrefs::GetInt("A", 5), 5);
        // Several reads have happened by now, yet the damage is reported once.
        EXPECT_EQ(_errors.size(), 1u);
        EXPECT_EQ(Read(File()), content);
        // Each round expects its own content here, so a newer damaged file replaces the copy from
        // the round before.
        EXPECT_EQ(Read(File().string() + ".damaged"), content);
    }

    PlayerPrefs::SetInt("B", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("B"), 3);
    // The one error is left from the last round of the loop; loading the newly saved file adds
    // none.
    EXPECT_EQ(_errors.size(), 1u);
}

TEST_F(PlayerPrefsTest, MissingFileIsAnEmptyStoreWithoutReport) {
    EXPECT_FALSE(PlayerPrefs::HasKey("A"));
    EXPECT_EQ(PlayerPrefs::GetString("A", "fallback"), "fallback");
    EXPECT_TRUE(_errors.empty());
    // Reading alone must not create the file.
    EXPECT_FALSE(std::filesystem::exists(File()));
}

}  // namespace
}  // namespace torvane::platform::engine
