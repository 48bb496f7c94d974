/*
 * Reads remote config settings from JSON and checks the sample device held in them, first with no
 * device section in the document and then with one that sets some of the fields.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/remote/RemoteConfigData.h"

namespace torvane {
namespace {

TEST(RemoteConfigMocker, HoldsTheSampleDeviceUnlessTheSettingsAssetNamesAnother) {
    RemoteConfigData data;
    from_json(nlohmann::json::parse(R"({"Access": {}})"), data);
    const auto& mock = data.Mocker;
    EXPECT_EQ(mock.OSVersion, "9.2");
    EXPECT_EQ(mock.Region, "BR");
    EXPECT_EQ(mock.Language, "pt");
    EXPECT_EQ(mock.DeviceType, "Iphone 6,2");
    EXPECT_EQ(mock.Adid, "709BCA4E-EE91-4E16-98C1-F996A350A9A2");
    EXPECT_EQ(mock.ActivationDate, "2016-04-02");
    EXPECT_EQ(mock.FIU, "123e4567-e89b-12d3-a456-426655440001");
    EXPECT_FALSE(mock.FreshInstall);

    // A value of the wrong kind keeps the default.
    from_json(nlohmann::json::parse(R"({"Mocker": {"Region": "PT", "FreshInstall": true, "Language": 7}})"), data);
    EXPECT_EQ(data.Mocker.Region, "PT");
    EXPECT_TRUE(data.Mocker.FreshInstall);
    EXPECT_EQ(data.Mocker.Language, "pt");
}

}  // namespace
}  // namespace torvane
