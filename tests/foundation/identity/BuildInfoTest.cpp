/*
 * Covers the build description, a text with a "[BuildInfo]" header and "Key: value" lines, and the
 * object that compares its build number with the one stored by the previous run. BuildInfoData
 * parses and writes the text. BuildInfo wraps it, keeps the last number in the preference store,
 * and falls back to empty answers when the text is absent or cannot be parsed.
 */
#include <gtest/gtest.h>

#include <string>

#include "Version.h"
#include "foundation/core/Exceptions.h"
#include "foundation/identity/BuildInfo.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/FoundationSandbox.h"
#include "support/LogCapture.h"

namespace Oxbel {
namespace {

using torvane::platform::engine::PreferenceStore;
using torvane::testing::FoundationSandbox;
using torvane::testing::LogCapture;

// The double space and capitals in the IsEngineDevelopment line are deliberate: values are trimmed
// and booleans read without regard to case.
std::string Resource(const std::string& buildNumber) {
    return "[BuildInfo]\nAppVersion: 2.3.1\nBuildNumber: " + buildNumber +
           "\nBuildDate: 2024-05-01\nIsRetail: true\nIsEngineDevelopment:  FALSE \nCompanyName: Torvane\n"
           "ProductName: Torvane\niPhoneBundleIdentifier: com.torvane.game\n";
}

TEST(BuildInfoData, ReadsKeyValueLines) {
    // Keys must match exactly, so the indented " BuildNumber" and the lower-case "buildDate" are
    // ignored like unknown keys. Of two matching lines the last wins, giving 122, and the value
    // starts after the first colon, so "Torvane: Race" keeps its own.
    const BuildInfoData data(
        "[BuildInfo]\r\n"
        "AppVersion:   1.4.2  \r\n"
        "\r\n"
        "no colon here\n"
        " BuildNumber: 999\n"
        "BuildNumber: 121\n"
        "BuildNumber: 122\n"
        "buildDate: ignored\n"
        "Unknown: x\n"
        "IsRetail: TRUE\n"
        "ProductName: Torvane: Race\n");
    EXPECT_EQ(data.AppVersion, "1.4.2");
    EXPECT_EQ(data.BuildNumber, "122");
    EXPECT_EQ(data.BuildDate, "");
    EXPECT_TRUE(data.IsRetail);
    EXPECT_FALSE(data.IsEngineDevelopment);
    EXPECT_EQ(data.ProductName, "Torvane: Race");
}

TEST(BuildInfoData, WritesEveryFieldInOrder) {
    const BuildInfoData data(Resource("121"));
    EXPECT_EQ(data.ToString(),
              "[BuildInfo]\nAppVersion: 2.3.1\nBuildNumber: 121\nBuildDate: 2024-05-01\nIsRetail: True\n"
              "IsEngineDevelopment: False\nCompanyName: Torvane\nProductName: Torvane\n"
              "iPhoneBundleIdentifier: com.torvane.game\n");
    // The written form uses "True" and "False" where the input had "true" and "FALSE", so the
    // round trip is checked on written text.
    EXPECT_EQ(BuildInfoData(data.ToString()).ToString(), data.ToString());
}

TEST(BuildInfoData, RefusesOtherTexts) {
    for (const char* text : {"", "BuildInfo\nAppVersion: 1", " [BuildInfo]\n", "[buildinfo]\n"}) {
        try {
            BuildInfoData data(text);
            ADD_FAILURE() << text;
        } catch (const torvane::FormatException& error) {
            EXPECT_STREQ(error.what(), "Not a BuildInfo");
        }
    }
    // The header is right here; a boolean other than true or false is refused as well.
    EXPECT_THROW(BuildInfoData("[BuildInfo]\nIsRetail: yes\n"), torvane::FormatException);
}

TEST(BuildInfoData, TheBuiltInResourceNamesThisBuild) {
    const auto resource = BuildInfo::LoadResource();
    ASSERT_TRUE(resource.has_value());
    const BuildInfoData data(*resource);
    EXPECT_EQ(data.AppVersion, torvane::build::Version);
    EXPECT_EQ(data.BuildNumber, torvane::build::GitRevision);
    EXPECT_EQ(data.IsRetail, torvane::build::IsRetail);
    EXPECT_EQ(data.ProductName, "Torvane");
}

TEST(BuildInfo, RemembersTheBuildNumberOfThePreviousRun) {
    FoundationSandbox sandbox;
    LogCapture log;
    {
        // With nothing stored yet the last number is empty, which counts as changed. Constructing
        // the object is also what stores 120 for the next run.
        const BuildInfo fresh(Resource("120"));
        EXPECT_EQ(fresh.LastRunBuildNumber(), "");
        EXPECT_TRUE(fresh.HasBuildNumberChanged());
    }
    // Selecting the store's own file again imitates a new start of the program, which the stored
    // number has to survive.
    PreferenceStore::UseFile(PreferenceStore::File());
    const BuildInfo updated(Resource("121"));
    EXPECT_EQ(updated.LastRunBuildNumber(), "120");
    EXPECT_TRUE(updated.HasBuildNumberChanged());
    EXPECT_EQ(updated.BuildNumber(), "121");
    EXPECT_EQ(updated.AppVersion(), "2.3.1");

    PreferenceStore::UseFile(PreferenceStore::File());
    const BuildInfo again(Resource("121"));
    EXPECT_EQ(again.LastRunBuildNumber(), "121");
    EXPECT_FALSE(again.HasBuildNumberChanged());
    EXPECT_TRUE(log.Contains("Last run build number: 121"));
    EXPECT_TRUE(log.Contains("[BuildInfo]\nAppVersion: 2.3.1\n"));
}

TEST(BuildInfo, WithoutAReadableResourceAnswersEmptyTexts) {
    FoundationSandbox sandbox;
    LogCapture log;
    const BuildInfo missing(std::nullopt);
    const BuildInfo malformed(std::string("[BuildInfo]\nIsRetail: maybe\n"));
    for (const auto* info : {&missing, &malformed}) {
        EXPECT_FALSE(info->Data().has_value());
        EXPECT_EQ(info->BuildNumber(), "");
        EXPECT_EQ(info->AppVersion(), "");
        EXPECT_FALSE(info->HasBuildNumberChanged());
    }
    // Without a build number nothing is stored, so a failed load does not replace the number
    // remembered from an earlier run.
    EXPECT_FALSE(PreferenceStore::HasKey("LastRunBuildNumber"));
    EXPECT_TRUE(log.Contains("maybe"));
}

}  // namespace
}  // namespace Oxbel
