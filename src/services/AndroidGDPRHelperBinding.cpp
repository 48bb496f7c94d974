/*
 * Connects the consent module to the Java consent class in both directions. Requests and queries
 * go out through AndroidBridge; results come back as text to the two On... methods, which parse it
 * and raise the matching event. In the editor no call reaches Java: commands do nothing, yes-or-no
 * queries give false and the status is ConsentUnknown.
 */
#include "services/AndroidGDPRHelperBinding.h"

#include <charconv>
#include <string>

#include "foundation/core/Logger.h"
#include "platform/android/AndroidBridge.h"
#include "platform/engine/services/PlatformInfo.h"

namespace Oxbel::Modules {

using torvane::platform::android::AndroidBridge;
using torvane::platform::android::AndroidClasses::Consent;
using torvane::platform::engine::PlatformInfo;

namespace {

// Only text is folded to lower case, so word must already be lower case: "True" matches "true",
// but nothing matches a word of "True". The folding covers A to Z and does not depend on the
// device's language.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char a = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (a != word[i]) return false;
    }
    return true;
}

}  // namespace

void AndroidGDPRHelperBinding::Initialize() {
    if (PlatformInfo::IsEditor()) return;
    AndroidBridge::Call(Consent, "Init", {torvane::platform::android::CurrentActivity{}});
}

bool AndroidGDPRHelperBinding::ShouldAskForConsent() {
    return !PlatformInfo::IsEditor() && AndroidBridge::AsBool(AndroidBridge::Call(Consent, "shouldAskForConsent"));
}

void AndroidGDPRHelperBinding::GrantConsent() {
    if (!PlatformInfo::IsEditor()) AndroidBridge::Call(Consent, "grantConsent");
}

bool AndroidGDPRHelperBinding::UserIsInGDPRCountry() {
    return !PlatformInfo::IsEditor() && AndroidBridge::AsBool(AndroidBridge::Call(Consent, "userIsInGDPRCountry"));
}

GDPRHelper::GDPRConsentStatus AndroidGDPRHelperBinding::GetCurrentConsentStatus() {
    if (PlatformInfo::IsEditor()) return GDPRHelper::GDPRConsentStatus::ConsentUnknown;
    // The cast maps by number, so the values of GDPRConsentStatus must stay in step with those the
    // Java side returns.
    return static_cast<GDPRHelper::GDPRConsentStatus>(AndroidBridge::AsInt(AndroidBridge::Call(Consent, "getCurrentConsentStatus")));
}

void AndroidGDPRHelperBinding::OnConsentResolved(std::string_view argument) {
    int value = 0;
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), value);
    // The whole argument must be a number: "1" passes, while "1x", " 1", "+1" and empty text are
    // dropped, as from_chars skips no spaces and takes no plus sign.
    if (error != std::errc() || end != argument.data() + argument.size()) {
        torvane::Logger::LogError("[GDPR] OnConsentResolved: \"{0}\" is not a consent status; dropped", std::string(argument));
        return;
    }
    OnConsentResolvedBindingAction().Invoke(static_cast<GDPRHelper::GDPRConsentStatus>(value));
}

void AndroidGDPRHelperBinding::OnShouldAskForConsentUpdated(std::string_view argument) {
    bool value = false;
    if (EqualsIgnoringCase(argument, "true")) {
        value = true;
    } else if (!EqualsIgnoringCase(argument, "false")) {
        torvane::Logger::LogError("[GDPR] OnShouldAskForConsentUpdated: \"{0}\" is not True or False; dropped", std::string(argument));
        return;
    }
    OnShouldAskForConsentUpdatedBindingAction().Invoke(value);
}

// The event is created on first use and shared by the whole process, so subscribing works even
// before Initialize.
torvane::platform::engine::Event<GDPRHelper::GDPRConsentStatus>& AndroidGDPRHelperBinding::OnConsentResolvedBindingAction() {
    static torvane::platform::engine::Event<GDPRHelper::GDPRConsentStatus> event;
    return event;
}

torvane::platform::engine::Event<bool>& AndroidGDPRHelperBinding::OnShouldAskForConsentUpdatedBindingAction() {
    static torvane::platform::engine::Event<bool> event;
    return event;
}

}  // namespace Oxbel::Modules
