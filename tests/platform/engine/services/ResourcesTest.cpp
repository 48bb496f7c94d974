/*
 * Checks that Resources loads text, bytes and JSON from beneath one data folder, returns nothing
 * for what is absent or lies outside it, and reports malformed JSON once. The data folder and the
 * log sink are process-wide, so the fixture sets both up and undoes both after each test.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/services/Resources.h"
#include "support/TempFolder.h"

namespace torvane::platform::engine {
namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data folder sits one level down, so "../outside.txt" still lands inside the
        // temporary folder.
        std::filesystem::create_directories(_data.Path() / "data" / "Config");
        Resources::SetDataFolder(_data.Path() / "data");
        _previousSink = Debug::SetSink([this](LogType type, std::string_view text) {
            if (type == LogType::Error) _errors.emplace_back(text);
        });
    }
    void TearDown() override {
        Debug::SetSink(_previousSink);
        Resources::SetDataFolder({});
    }

    // Creates no folders, so the parent of `relative` must already exist.
    void Write(const std::filesystem::path& relative, const std::string& content) {
        std::ofstream(_data.Path() / "data" / relative, std::ios::binary) << content;
    }

    testing::TempFolder _data;
    LogSink _previousSink;
    std::vector<std::string> _errors;
};

TEST_F(ResourcesTest, LoadsTextBytesAndJsonRelativeToTheDataFolder) {
    Write("Config/cars.json", R"({"cars": [1, 2]})");
    // The explicit length keeps the leading zero byte from ending the string.
    Write("blob.bin", std::string("\x00\xff\x10", 3));

    EXPECT_EQ(Resources::LoadText("Config/cars.json"), R"({"cars": [1, 2]})");
    EXPECT_EQ(Resources::LoadBytes("blob.bin"), (std::vector<std::uint8_t>{0x00, 0xff, 0x10}));
    auto json = Resources::LoadJson("Config/cars.json");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["cars"][1], 2);
}

TEST_F(ResourcesTest, MissingResourceIsNone) {
    EXPECT_FALSE(Resources::LoadText("Config/absent.json"));
    EXPECT_FALSE(Resources::LoadBytes("absent.bin"));
    EXPECT_FALSE(Resources::LoadJson("absent.json"));
    // The path exists but names a folder.
    EXPECT_FALSE(Resources::LoadText("Config"));
    EXPECT_TRUE(_errors.empty());
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheDataFolder) {
    // This file really exists, so the refusals below cannot be mistaken for a missing file.
    Write("../outside.txt", "secret");
    Write("inside.txt", "fine");
    // "Config/.." stays inside but names the data folder itself, which is no resource.
    for (const char* path : {"../outside.txt", "Config/../../outside.txt", "/etc/passwd", "", "Config/.."}) {
        EXPECT_FALSE(Resources::LoadText(path)) << path;
        EXPECT_FALSE(Resources::Resolve(path)) << path;
    }
    EXPECT_EQ(Resources::LoadText("./inside.txt"), "fine");
}

TEST_F(ResourcesTest, MalformedJsonIsNoneAndReportedOnce) {
    Write("broken.json", R"({"cars": [1, )");
    EXPECT_FALSE(Resources::LoadJson("broken.json"));
    EXPECT_FALSE(Resources::LoadJson("broken.json"));
    ASSERT_EQ(_errors.size(), 1u);
    EXPECT_NE(_errors[0].find("broken.json"), std::string::npos);
    // Only the parsing fails; the text itself can still be loaded.
    EXPECT_EQ(Resources::LoadText("broken.json"), R"({"cars": [1, )");
}

}  // namespace
}  // namespace torvane::platform::engine
