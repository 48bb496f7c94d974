#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "metagame/chests/SettableClock.h"
#include "metagame/profile/ChestInventory.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/support/LoginAnswer.h"
#include "metagame/support/PreferenceFile.h"
#include "metagame/support/RecordingAnalytics.h"
#include "metagame/support/SentRequests.h"

namespace torvane::testing {

// A profile built from the test's login answer on the shipped configuration, a private
// preference file, a settable clock, recorded analytics and a scripted server.
class ProfileFixture : public ::testing::Test {
protected:
    std::unique_ptr<PrivateProfile> Build(const Json& answer) {
        return std::make_unique<PrivateProfile>(ReadLoginAnswer(answer), analytics, ShippedConfig(), clock);
    }
    void SetUp() override { profile = Build(answer); }

    User::ChestInventory& Chests() { return profile->ChestInventory(); }
    std::shared_ptr<ChestProvider> Provider() { return std::make_shared<ChestProvider>(requests); }

    PreferenceFile prefs;
    SettableClock clock;
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<SentRequests> requests = std::make_shared<SentRequests>();
    Json answer = LoginAnswerJson();
    std::unique_ptr<PrivateProfile> profile;
};

}  // namespace torvane::testing
