/*
 * Exercises the process-wide PreferenceStore through real files in a temporary folder: typed
 * values, deletion, saving, reloading, damaged input and killed processes. The fixture points the
 * store at its file before each test and resets it afterwards, while a log sink gathers error
 * texts so that tests can count reports. Reload aims the store at the same file again, which
 * discards what was only in memory and so tells saved state from unsaved state. Two tests fork,
 * because saving from two processes at once, or being killed in the middle of a save, cannot be
 * staged within one process.
 */
#include <signal.h>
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
#include "platform/engine/services/PreferenceStore.h"
#include "support/TempFolder.h"

namespace torvane::platform::engine {
namespace {

class PreferenceStoreTest : public ::testing::Test {
protected:
    // The sink captures `this`, so TearDown has to put the previous one back before the fixture is
    // destroyed.
    void SetUp() override {
        PreferenceStore::UseFile(File());
        _previousSink = Debug::SetSink([this](LogType type, std::string_view text) {
            if (type == LogType::Error) _errors.emplace_back(text);
        });
    }
    void TearDown() override {
        Debug::SetSink(_previousSink);
        PreferenceStore::Reset();
    }

    // Nothing here creates the `prefs` folder: tests that write the file by hand create it first,
    // and the others expect Save to cope without it.
    std::filesystem::path File() const { return _folder.Path() / "prefs" / "PlayerPrefs.json"; }

    // A fresh process reading the same file.
    void Reload() { PreferenceStore::UseFile(File()); }

    // Binary mode keeps the bytes comparable one by one. A file that cannot be opened reads as an
    // empty string.
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream stream(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    testing::TempFolder _folder;
    LogSink _previousSink;
    std::vector<std::string> _errors;
};

TEST_F(PreferenceStoreTest, ValuesSurviveSaveAndANewLoad) {
    PreferenceStore::SetInt("AppDateTimeBoot", -42);
    PreferenceStore::SetFloat("Camera.MinDistance", 3.25f);
    // Unlike 3.25, this value has no exact binary form, so it comes back equal only if enough
    // digits are written.
    PreferenceStore::SetFloat("Tiny", 1.0e-7f);
    // JSON has no number for infinity, and nlohmann::json dumps it as null, so a plain dump would
    // lose this value.
    PreferenceStore::SetFloat("Unbounded", INFINITY);
    PreferenceStore::SetString("Localization.SelectedLanguage", "pt-BR \"quoted\" \xc3\xa9");
    PreferenceStore::SetString("Empty", "");
    ASSERT_TRUE(PreferenceStore::Save());

    Reload();
    EXPECT_EQ(PreferenceStore::GetInt("AppDateTimeBoot"), -42);
    EXPECT_EQ(PreferenceStore::GetFloat("Camera.MinDistance"), 3.25f);
    EXPECT_EQ(PreferenceStore::GetFloat("Tiny"), 1.0e-7f);
    EXPECT_EQ(PreferenceStore::GetFloat("Unbounded"), INFINITY);
    EXPECT_EQ(PreferenceStore::GetString("Localization.SelectedLanguage"), "pt-BR \"quoted\" \xc3\xa9");
    EXPECT_TRUE(PreferenceStore::HasKey("Empty"));
    // A store that took an empty string for a missing key would return "default" here.
    EXPECT_EQ(PreferenceStore::GetString("Empty", "default"), "");
    EXPECT_TRUE(_errors.empty());
}

TEST_F(PreferenceStoreTest, UnsavedChangesAreLostOnANewLoad) {
    PreferenceStore::SetInt("Saved", 1);
    ASSERT_TRUE(PreferenceStore::Save());
    // Both the new key and the deletion come after Save, so a reload has to undo both.
    PreferenceStore::SetInt("Unsaved", 2);
    PreferenceStore::DeleteKey("Saved");

    Reload();
    EXPECT_EQ(PreferenceStore::GetInt("Saved"), 1);
    EXPECT_FALSE(PreferenceStore::HasKey("Unsaved"));
}

TEST_F(PreferenceStoreTest, AKeyKeepsItsTypeAndOtherTypesReadTheDefault) {
    PreferenceStore::SetInt("Count", 7);
    PreferenceStore::SetFloat("Ratio", 2.0f);
    // Text that looks like a number is still text: GetInt must not parse it.
    PreferenceStore::SetString("Name", "12");
    ASSERT_TRUE(PreferenceStore::Save());
    Reload();

    EXPECT_EQ(PreferenceStore::GetFloat("Count", -1.0f), -1.0f);
    EXPECT_EQ(PreferenceStore::GetString("Count", "none"), "none");
    // 2.0 is a whole number, yet the key has to stay a float after its trip through the file.
    EXPECT_EQ(PreferenceStore::GetInt("Ratio", -1), -1);
    EXPECT_EQ(PreferenceStore::GetFloat("Ratio", -1.0f), 2.0f);
    EXPECT_EQ(PreferenceStore::GetInt("Name", -1), -1);

    // Setting another type replaces the old value. If the integer 7 were kept beside the text,
    // GetInt would still find it.
    PreferenceStore::SetString("Count", "seven");
    EXPECT_EQ(PreferenceStore::GetInt("Count", -1), -1);
    EXPECT_EQ(PreferenceStore::GetString("Count"), "seven");
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAll) {
    PreferenceStore::SetInt("A", 1);
    PreferenceStore::SetInt("B", 2);
    PreferenceStore::DeleteKey("A");
    EXPECT_FALSE(PreferenceStore::HasKey("A"));
    EXPECT_EQ(PreferenceStore::GetInt("A", 9), 9);
    EXPECT_TRUE(PreferenceStore::HasKey("B"));
    PreferenceStore::DeleteAll();
    EXPECT_FALSE(PreferenceStore::HasKey("B"));
}

TEST_F(PreferenceStoreTest, SaveLeavesNoTemporaryFileBehind) {
    PreferenceStore::SetInt("A", 1);
    ASSERT_TRUE(PreferenceStore::Save());
    // The first save creates the file and this one replaces it; neither path may leave anything
    // else in the folder.
    PreferenceStore::SetInt("A", 2);
    ASSERT_TRUE(PreferenceStore::Save());

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(File().parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"PlayerPrefs.json"});
}

TEST_F(PreferenceStoreTest, FailedSaveReportsAndKeepsThePreviousFile) {
    PreferenceStore::SetInt("A", 1);
    ASSERT_TRUE(PreferenceStore::Save());
    auto before = Read(File());
    // A folder where the temporary file should go makes the write fail.
    std::filesystem::create_directory(File().string() + "." + std::to_string(::getpid()) + ".tmp");
    PreferenceStore::SetInt("A", 2);

    EXPECT_FALSE(PreferenceStore::Save());
    EXPECT_EQ(_errors.size(), 1u);
    EXPECT_EQ(Read(File()), before);
}

// Two games on one machine save the same file at once: each save is whole, none fails.
TEST_F(PreferenceStoreTest, TwoProcessesSavingAtOnceEachWriteAWholeFile) {
    // Both processes inherit a store already aimed at the same file, and from here on each changes
    // its own copy in memory.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    bool allSaved = true;
    for (int i = 0; i < 200; ++i) {
        PreferenceStore::SetInt(child == 0 ? "Child" : "Parent", i);
        // Save stands on the left of `&&` so that it still runs after an earlier failure.
        allSaved = PreferenceStore::Save() && allSaved;
    }
    // `_exit` ends the child without unwinding, so it neither tears down the fixture it shares
    // with the parent nor goes on to run the remaining tests.
    if (child == 0) ::_exit(allSaved ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(allSaved);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Which process saved last is not fixed, so the check asks for well-formed JSON and not for
    // particular keys.
    EXPECT_TRUE(nlohmann::json::accept(Read(File())));
}

TEST_F(PreferenceStoreTest, DamagedFileReadsEmptyIsReportedOnceAndKeptUntilTheNextSave) {
    // Each text is unusable in its own way: cut off, not an object, a fraction or a number above
    // 2147483647 under "int", the wrong type under "float" and "string", an unknown section, and
    // no JSON at all. The last one states its length, 9, because its leading zero byte would
    // otherwise end the string at once.
    const std::vector<std::string> damaged = {
        "{\"int\": {\"A\": 1",         "[1, 2, 3]",
        R"({"int": {"A": 1.5}})",      R"({"int": {"A": 99999999999}})",
        R"({"float": {"A": "fast"}})", R"({"string": {"A": 3}})",
        R"({"colour": {"A": 3}})",     std::string("\x00\x01garbage", 9),
    };
    for (const auto& content : damaged) {
        SCOPED_TRACE(content);
        std::filesystem::create_directories(File().parent_path());
        // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
        // closed before Reload.
        std::ofstream(File(), std::ios::binary) << content;
        _errors.clear();
        Reload();

        EXPECT_FALSE(PreferenceStore::HasKey("A"));
        EXPECT_EQ(PreferenceStore::GetInt("A", 5), 5);
        // Two reads came before this count, so the damage is reported once and not at each read.
        EXPECT_EQ(_errors.size(), 1u);
        EXPECT_EQ(Read(File()), content);
        // The copy left by the previous round has to give way to the new content.
        EXPECT_EQ(Read(File().string() + ".damaged"), content);
    }

    PreferenceStore::SetInt("B", 3);
    ASSERT_TRUE(PreferenceStore::Save());
    Reload();
    EXPECT_EQ(PreferenceStore::GetInt("B"), 3);
    // This is the report from the last round of the loop; saving and reloading a sound file add
    // none.
    EXPECT_EQ(_errors.size(), 1u);
}

// The game is killed at any moment of a save: every value whose save had returned is there.
TEST_F(PreferenceStoreTest, AKillDuringASaveLosesNothingSavedBefore) {
    for (int acknowledgedBeforeKill : {1, 7, 40}) {
        SCOPED_TRACE(acknowledgedBeforeKill);
        // Removing the file and reloading gives each round an empty store, so keys from an earlier
        // round cannot stand in for lost ones.
        std::filesystem::remove(File());
        Reload();
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(acks[0]);
            for (int i = 0;; ++i) {
                PreferenceStore::SetInt("Key" + std::to_string(i), i);
                // More than 4 KB of text in each save gives the kill a longer write to land in.
                PreferenceStore::SetString("Padding", std::string(static_cast<std::size_t>(4096 + i), 'x'));
                if (!PreferenceStore::Save()) ::_exit(1);
                // The number goes out only after Save has returned, so reading `i` from the pipe
                // means that Key0 to Key`i` were saved.
                if (::write(acks[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(2);
            }
        }
        ::close(acks[1]);
        // The parent has closed its own write end by now. Otherwise the draining loop after the
        // kill would wait forever instead of reaching the end of the pipe.
        int last = -1;
        for (int received = 0; received < acknowledgedBeforeKill; ++received) {
            // Waits for the child's next finished save; with 7 to receive, `last` ends at 6.
            ASSERT_EQ(::read(acks[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        // Once the child is reaped, nothing writes to the file or the pipe while they are
        // examined.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Saves the child finished after the last one read are kept too, but not promised.
        int more = 0;
        while (::read(acks[0], &more, sizeof more) == static_cast<ssize_t>(sizeof more)) last = more;
        ::close(acks[0]);

        _errors.clear();
        Reload();
        for (int i = 0; i <= last; ++i) EXPECT_EQ(PreferenceStore::GetInt("Key" + std::to_string(i), -1), i);
        EXPECT_TRUE(_errors.empty());
        EXPECT_TRUE(nlohmann::json::accept(Read(File())));
    }
}

TEST_F(PreferenceStoreTest, DamagedFileWithoutACopyIsNeverSavedOver) {
    std::filesystem::create_directories(File().parent_path());
    std::ofstream(File(), std::ios::binary) << "{\"int\": {\"Coins\": 12";
    // Something in the way of the copy: a folder that is not empty.
    std::filesystem::create_directories(File().string() + ".damaged/held");
    Reload();
    EXPECT_FALSE(PreferenceStore::HasKey("Coins"));
    // This gives Save something to write, so the refusal below is not just a save with no changes.
    PreferenceStore::SetInt("Fresh", 1);

    EXPECT_FALSE(PreferenceStore::Save());
    EXPECT_EQ(Read(File()), "{\"int\": {\"Coins\": 12");
    // The count covers the load and the refused save together.
    EXPECT_EQ(_errors.size(), 2u);
}

TEST_F(PreferenceStoreTest, MissingFileIsAnEmptyStoreWithoutReport) {
    EXPECT_FALSE(PreferenceStore::HasKey("A"));
    EXPECT_EQ(PreferenceStore::GetString("A", "fallback"), "fallback");
    EXPECT_TRUE(_errors.empty());
    // Reading from an empty store must not create the file.
    EXPECT_FALSE(std::filesystem::exists(File()));
}

}  // namespace
}  // namespace torvane::platform::engine
