/*
 * Forwards the binding operations to Java classes through AndroidBridge and turns the answers into
 * C++ strings, booleans and integers. The object holds no state and does not check that Initialize
 * ran; SkerrinAnalyticsLogger does that gating when it owns this binding.
 */
#include "services/SkerrinAndroidLogger.h"

#include "platform/android/AndroidBridge.h"

namespace Oxbel::Modules::AnalyticsModule {

using torvane::platform::android::AndroidBridge;
using torvane::platform::android::AndroidUtils;
using torvane::platform::android::CurrentActivity;
namespace Classes = torvane::platform::android::AndroidClasses;

void SkerrinAndroidLogger::Initialize(const std::string& apiKey, bool isDebugBuild) {
    AndroidBridge::Call(Classes::Analytics, "Init", {CurrentActivity{}, apiKey, isDebugBuild});
}

void SkerrinAndroidLogger::LogEvent(const std::string& eventId, const StringMap& parameters, bool oneTime) {
    // Built in place: an initializer list would copy the parameters once more on the caller's thread.
    torvane::platform::android::AndroidArguments arguments;
    // Room for three arguments up front keeps the vector from growing and moving them. They are
    // passed by position: id, parameters, flag.
    arguments.reserve(3);
    arguments.emplace_back(eventId);
    arguments.emplace_back(AndroidUtils::HashMapFromDictionary(&parameters));
    arguments.emplace_back(oneTime);
    AndroidBridge::Call(Classes::Analytics, "LogEvent", arguments);
}

void SkerrinAndroidLogger::SetHeaderModifier(const std::string& key, const std::string& value) {
    AndroidBridge::Call(Classes::Analytics, "AddHeaderModifier", {key, value});
}

// The advertising id comes from a separate retriever class and needs the current activity, unlike
// the other getters, which call the analytics class without arguments.
std::string SkerrinAndroidLogger::AdId() {
    return AndroidBridge::AsString(AndroidBridge::Call(Classes::AnalyticsInfoRetriever, "getAdvertisingId", {CurrentActivity{}}));
}

bool SkerrinAndroidLogger::IsFirstSession() { return AndroidBridge::AsBool(AndroidBridge::Call(Classes::Analytics, "IsFirstRun")); }

std::string SkerrinAndroidLogger::ActivationDate() {
    return AndroidBridge::AsString(AndroidBridge::Call(Classes::Analytics, "GetActivationDate"));
}

bool SkerrinAndroidLogger::IsReinstall() { return AndroidBridge::AsBool(AndroidBridge::Call(Classes::Analytics, "IsReinstall")); }

std::int32_t SkerrinAndroidLogger::SessionCount() {
    return AndroidBridge::AsInt(AndroidBridge::Call(Classes::Analytics, "GetSessionCount"));
}

std::string SkerrinAndroidLogger::FirstInstallId() {
    return AndroidBridge::AsString(AndroidBridge::Call(Classes::Analytics, "GetFirstInstallId"));
}

// The bridge's answer is read as an integer and written as decimal text to fit the string this
// interface returns: 42 becomes "42".
std::string SkerrinAndroidLogger::FirstInstallAppVersion() {
    return std::to_string(AndroidBridge::AsInt(AndroidBridge::Call(Classes::Analytics, "GetFirstInstallAppVersion")));
}

}  // namespace Oxbel::Modules::AnalyticsModule
