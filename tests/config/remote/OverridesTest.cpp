/*
 * Tests RemoteConfigFactory and the assist override built on it against a fake remote
 * configuration with a single JSON document. Publish replaces the document and raises the change;
 * a factory then gives out the object read from its root, or the shared default as long as that
 * root is absent. The assist test goes one step further and lets such an object change settings
 * that were received before.
 */
#include <gtest/gtest.h>

#include "config/driving/AssistConfigJson.h"
#include "config/remote/AssistConfigOverride.h"
#include "config/remote/ForceUpdateConfigOverride.h"
#include "config/remote/RemoteConfigFactory.h"

namespace torvane {
namespace {

// A remote configuration holding one document that a test replaces.
class DocumentRemoteConfig final : public IRemoteConfig {
public:
    Task<bool> Load() override { return Task<bool>::FromResult(true); }
    SharedEvent::Subscription AddChanged(SharedEvent::Handler handler) override { return changed.Subscribe(std::move(handler)); }
    void RemoveChanged(SharedEvent::Subscription token) override { changed.Unsubscribe(token); }

    void Publish(const std::string& text) {
        // The document is replaced before the change is raised, so a listener that reads during
        // the call sees the new content.
        document = Json::parse(text);
        changed.Raise();
    }

    SharedEvent changed;
    Json document;

protected:
    std::shared_ptr<void> GetErased(const std::string& root, std::type_index, std::shared_ptr<void> defaultValue,
                                    const MakeDefault& makeDefault, const Reader& read) override {
        if (!defaultValue) defaultValue = makeDefault();
        // The document is JSON null until the first Publish, so the object check sends early calls
        // to the default. That pointer is handed back as it is, which lets the tests below compare
        // objects by identity.
        if (!document.is_object() || !document.contains(root)) return defaultValue;
        return read(document[root]);
    }
};

TEST(RemoteConfigFactory, SharesTheDefaultUntilTheRootAppears) {
    auto remote = std::make_shared<DocumentRemoteConfig>();
    RemoteConfigFactory<ForceUpdateConfigOverride> first(remote, "ForceUpdateOverride");
    RemoteConfigFactory<ForceUpdateConfigOverride> second(remote, "ForceUpdateOverride");
    // Compares pointers, not contents: both factories must give out the one shared default object.
    EXPECT_EQ(first.Get(), RemoteConfigFactory<ForceUpdateConfigOverride>::Default());
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_FALSE(first.Get()->ShowForceUpdate);
    remote->Publish(R"({"ForceUpdateOverride": {"ShowForceUpdate": true}})");
    EXPECT_TRUE(first.Get()->ShowForceUpdate);
    auto forced = std::make_shared<ForceUpdateConfigOverride>();
    // The root is still published at this point, so this shows that an override set by hand wins
    // over the remote document.
    first.SetOverride(forced);
    EXPECT_EQ(first.Get(), forced);
}

TEST(RemoteConfigFactory, StopsListeningWhenDestroyed) {
    auto remote = std::make_shared<DocumentRemoteConfig>();
    { RemoteConfigFactory<ForceUpdateConfigOverride> factory(remote, "ForceUpdateOverride"); }
    // The factory is gone after its block. A subscription left behind would be called on the next
    // change with no factory to serve it.
    EXPECT_EQ(remote->changed.Count(), 0u);
}

TEST(AssistConfigOverride, AppliesOnlyThePresentEntries) {
    auto remote = std::make_shared<DocumentRemoteConfig>();
    remote->Publish(R"({"AssistConfigOverride": {"Brake": {"defaultLevel": 2}}})");
    auto assists = std::make_shared<AssistConfig>();
    // The base levels have to be received before Init, which changes entries that already exist.
    // All four start at 1; only Brake appears in the override, so it alone becomes 2.
    assists->ReceiveData(std::make_shared<AssistConfigData>(ReadJsonText<AssistConfigData>(
        R"({"track": {"defaultLevel": 1}, "steering": {"defaultLevel": 1}, "brake": {"defaultLevel": 1}, "hudBrake": {"defaultLevel": 1}})")));
    RemoteConfigFactory<AssistConfigOverride> factory(remote, "AssistConfigOverride");
    factory.Get()->Init(remote, assists);
    EXPECT_EQ((*assists)[Assist::Brake].DefaultLevel(), 2);
    for (auto assist : {Assist::Track, Assist::Steering, Assist::HudBrake}) EXPECT_EQ((*assists)[assist].DefaultLevel(), 1);
}

}  // namespace
}  // namespace torvane
