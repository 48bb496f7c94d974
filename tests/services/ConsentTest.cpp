/*
 * Checks how the consent helper talks to the Android library in both directions. Queries go out
 * through the recording bridge, and messages from the library come in through the static callbacks
 * of the binding, which raise the helper's actions. Those actions are shared by the whole process,
 * so a test that subscribes must clear them again. In the editor the same queries are answered
 * without the library.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/android/AndroidBridge.h"
#include "platform/engine/services/PlatformInfo.h"
#include "services/AndroidGDPRHelperBinding.h"
#include "services/GDPRHelper.h"
#include "services/ServicesFixture.h"
#include "support/LogCapture.h"

namespace Oxbel::Modules {
namespace {

using Status = GDPRHelper::GDPRConsentStatus;
using torvane::platform::engine::PlatformInfo;
using torvane::platform::engine::RuntimePlatform;
namespace Classes = torvane::platform::android::AndroidClasses;

using ConsentTest = torvane::testing::ServicesFixture;

TEST_F(ConsentTest, StartsTheLibraryOnceAndAsksItEachQuery) {
    Bridge().Answer(Classes::Consent, "getCurrentConsentStatus", std::int32_t{2});
    Bridge().Answer(Classes::Consent, "shouldAskForConsent", true);
    GDPRHelper::Initialize();
    GDPRHelper::Initialize();
    GDPRHelper::Initialize();
    EXPECT_TRUE(GDPRHelper::Initialized());
    EXPECT_TRUE(GDPRHelper::ShouldAskForConsent());
    EXPECT_EQ(GDPRHelper::GetCurrentConsentStatus(), Status::ConsentGranted);
    GDPRHelper::GrantConsent();
    // Three Initialize calls give one Init. The status is read once right after it, before any
    // query of the test, and once more after grantConsent, so a new answer is picked up at once.
    EXPECT_EQ(Bridge().Methods(Classes::Consent),
              (std::vector<std::string>{"Init", "getCurrentConsentStatus", "shouldAskForConsent", "getCurrentConsentStatus", "grantConsent",
                                        "getCurrentConsentStatus"}));
}

TEST_F(ConsentTest, RaisesTheLibrarysMessagesAndDropsUnreadableOnes) {
    torvane::testing::LogCapture log;
    GDPRHelper::Initialize();
    std::vector<int> statuses;
    std::vector<bool> shouldAsk;
    GDPRHelper::OnConsentResolvedAction().Subscribe([&](Status status) { statuses.push_back(static_cast<int>(status)); });
    GDPRHelper::OnShouldAskForConsentUpdatedAction().Subscribe([&](bool value) { shouldAsk.push_back(value); });

    // A number outside the named statuses, such as 7, is still passed on as it is; text that is
    // not a number is logged and dropped, and the message after it still arrives.
    for (const char* message : {"2", "7", "x", "3"}) AndroidGDPRHelperBinding::OnConsentResolved(message);
    // Case does not matter, so "TRUE" reads as true, but words other than true and false are
    // dropped.
    for (const char* message : {"TRUE", "false", "yes"}) AndroidGDPRHelperBinding::OnShouldAskForConsentUpdated(message);

    EXPECT_EQ(statuses, (std::vector<int>{2, 7, 3}));
    EXPECT_EQ(shouldAsk, (std::vector<bool>{true, false}));
    // The last readable status was 3, which counts as a refusal.
    EXPECT_TRUE(GDPRHelper::ConsentRefused());
    EXPECT_TRUE(log.Contains("\"x\" is not a consent status"));
    EXPECT_TRUE(log.Contains("\"yes\" is not True or False"));
    // The handlers refer to local vectors, so they must not stay subscribed after the test
    // returns.
    GDPRHelper::OnConsentResolvedAction().Clear();
    GDPRHelper::OnShouldAskForConsentUpdatedAction().Clear();
}

TEST_F(ConsentTest, InTheEditorEveryQueryAnswersTheDefaultWithoutACall) {
    PlatformInfo::SetPlatform(RuntimePlatform::Editor);
    GDPRHelper::Initialize();
    EXPECT_FALSE(GDPRHelper::ShouldAskForConsent());
    EXPECT_FALSE(GDPRHelper::UserIsInGDPRCountry());
    EXPECT_EQ(GDPRHelper::GetCurrentConsentStatus(), Status::ConsentUnknown);
    GDPRHelper::GrantConsent();
    // The platform is a global setting and is put back before the last expectation, so later tests
    // do not run as the editor.
    PlatformInfo::SetPlatform(RuntimePlatform::LinuxPlayer);
    EXPECT_TRUE(Bridge().Calls().empty());
}

}  // namespace
}  // namespace Oxbel::Modules
