#pragma once

#include <string_view>

#include "foundation/singletons/AutoCreateManager.h"
#include "platform/engine/core/Event.h"

namespace Oxbel::Modules {

// The consent facade: whether the player must be asked for data-processing consent, granting
// it, and the consent state, all answered by the maker's Android consent library. Answers that
// arrive later come as messages to AndroidGDPRHelperBinding and are raised here. The facade's
// state lives on its auto-created object. Main thread.
class GDPRHelper : public torvane::AutoCreateManager<GDPRHelper> {
public:
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.GDPRHelper";

    enum class GDPRConsentStatus : int { ConsentUnknown = 0, ConsentNotApplicable = 1, ConsentGranted = 2, ConsentNotGranted = 3 };

    // Once per run; a failing library start leaves it uninitialised, so a later call tries again.
    static void Initialize();
    static bool Initialized();

    static bool ShouldAskForConsent();
    static void GrantConsent();
    static bool UserIsInGDPRCountry();
    static GDPRConsentStatus GetCurrentConsentStatus();

    // The player refused consent, as last asked or reported; the analytics, crash-report and
    // attribution modules then send nothing.
    static bool ConsentRefused();

    static torvane::platform::engine::Event<GDPRConsentStatus>& OnConsentResolvedAction();
    static torvane::platform::engine::Event<bool>& OnShouldAskForConsentUpdatedAction();

protected:
    void OnDestroy() override;

private:
    bool _initialized = false;
    GDPRConsentStatus _status = GDPRConsentStatus::ConsentUnknown;
    torvane::platform::engine::Event<GDPRConsentStatus>::Subscription _resolved = 0;
    torvane::platform::engine::Event<bool>::Subscription _shouldAsk = 0;
};

}  // namespace Oxbel::Modules
