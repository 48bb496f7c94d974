#pragma once

#include <string_view>

#include "platform/engine/core/Event.h"
#include "services/GDPRHelper.h"

namespace Oxbel::Modules {

// The bridge to the maker's Android consent library. The library's later answers arrive as the
// messages "OnConsentResolved" (a decimal integer) and "OnShouldAskForConsentUpdated" ("True"
// or "False", any case) addressed to ObjectName. In the editor no call is made.
class AndroidGDPRHelperBinding {
public:
    static constexpr std::string_view ObjectName = "AndroidGDPRHelperBinding";

    // Starts the library ("Init" with the activity); an exception from it propagates.
    static void Initialize();

    static bool ShouldAskForConsent();
    static void GrantConsent();
    static bool UserIsInGDPRCountry();
    static GDPRHelper::GDPRConsentStatus GetCurrentConsentStatus();

    // Engine messages from the library. An argument that does not parse is logged and dropped.
    static void OnConsentResolved(std::string_view argument);
    static void OnShouldAskForConsentUpdated(std::string_view argument);

    static torvane::platform::engine::Event<GDPRHelper::GDPRConsentStatus>& OnConsentResolvedBindingAction();
    static torvane::platform::engine::Event<bool>& OnShouldAskForConsentUpdatedBindingAction();
};

}  // namespace Oxbel::Modules
