/*
 * Keeps the last known consent status on the singleton and passes the Android binding's answers on
 * through its own events. Initialize subscribes to the binding, starts the library and then reads
 * the status; later messages and direct queries refresh it. ConsentRefused answers from that
 * stored value without calling the library.
 */
#include "services/GDPRHelper.h"

#include "services/AndroidGDPRHelperBinding.h"

namespace Oxbel::Modules {

void GDPRHelper::Initialize() {
    GDPRHelper* helper = Instance();
    // Subscribing comes before the library start, so an answer sent during the start is not lost.
    // Zero means not subscribed.
    if (helper == nullptr || helper->_initialized) return;
    // A retry after a failed start must not subscribe twice.
    if (helper->_resolved == 0) {
        helper->_resolved = AndroidGDPRHelperBinding::OnConsentResolvedBindingAction().Subscribe([](GDPRConsentStatus status) {
            // The status is stored before the event is raised, so a subscriber that asks
            // ConsentRefused sees the new answer.
            if (GDPRHelper* self = Singleton<GDPRHelper>::Instance()) self->_status = status;
            OnConsentResolvedAction().Invoke(status);
        });
        helper->_shouldAsk = AndroidGDPRHelperBinding::OnShouldAskForConsentUpdatedBindingAction().Subscribe(
            [](bool shouldAsk) { OnShouldAskForConsentUpdatedAction().Invoke(shouldAsk); });
    }
    AndroidGDPRHelperBinding::Initialize();
    helper->_initialized = true;
    helper->_status = AndroidGDPRHelperBinding::GetCurrentConsentStatus();
}

bool GDPRHelper::Initialized() {
    const GDPRHelper* helper = Singleton<GDPRHelper>::Instance();
    return helper != nullptr && helper->_initialized;
}

void GDPRHelper::OnDestroy() {
    // The binding's events outlive this object, so its subscriptions are taken back here.
    if (_resolved != 0) AndroidGDPRHelperBinding::OnConsentResolvedBindingAction().Unsubscribe(_resolved);
    if (_shouldAsk != 0) AndroidGDPRHelperBinding::OnShouldAskForConsentUpdatedBindingAction().Unsubscribe(_shouldAsk);
    AutoCreateManager::OnDestroy();
}

bool GDPRHelper::ShouldAskForConsent() { return AndroidGDPRHelperBinding::ShouldAskForConsent(); }

void GDPRHelper::GrantConsent() {
    AndroidGDPRHelperBinding::GrantConsent();
    // Called for its side effect: it refreshes the stored status, so a refusal on record does not
    // outlast the library's new answer.
    GetCurrentConsentStatus();
}

bool GDPRHelper::UserIsInGDPRCountry() { return AndroidGDPRHelperBinding::UserIsInGDPRCountry(); }

GDPRHelper::GDPRConsentStatus GDPRHelper::GetCurrentConsentStatus() {
    const GDPRConsentStatus status = AndroidGDPRHelperBinding::GetCurrentConsentStatus();
    if (GDPRHelper* helper = Singleton<GDPRHelper>::Instance()) helper->_status = status;
    return status;
}

bool GDPRHelper::ConsentRefused() {
    const GDPRHelper* helper = Singleton<GDPRHelper>::Instance();
    // Only ConsentNotGranted counts: with no helper, or with the status still ConsentUnknown, the
    // answer is false.
    return helper != nullptr && helper->_status == GDPRConsentStatus::ConsentNotGranted;
}

torvane::platform::engine::Event<GDPRHelper::GDPRConsentStatus>& GDPRHelper::OnConsentResolvedAction() {
    static torvane::platform::engine::Event<GDPRConsentStatus> event;
    return event;
}

torvane::platform::engine::Event<bool>& GDPRHelper::OnShouldAskForConsentUpdatedAction() {
    static torvane::platform::engine::Event<bool> event;
    return event;
}

}  // namespace Oxbel::Modules
