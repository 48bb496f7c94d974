/*
 * Runs ABTest against a fake source of tests and records what it sends to analytics and which
 * parameters it registers. Start connects the two; Send replaces the tests and raises the update,
 * upon which new participations go to the sink and the versions are registered as abt[name]. Known
 * tests and the marks of sent events are kept in PreferenceStore and outlive ABTest::Reset. ABTest
 * and its logger hold static state, so the fixture installs the sink before each test and clears
 * both afterwards.
 */
#include "config/remote/ABTest.h"

#include <gtest/gtest.h>

#include "config/TextHash.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/FoundationSandbox.h"

namespace torvane {
namespace {

using platform::engine::PreferenceStore;
using testing::FoundationSandbox;

// The tests the service sends, and every parameter set the client registers.
class FakeABConfig final : public ABTest::IConfig {
public:
    std::shared_ptr<ABTest::Config> Get() override { return config; }
    SharedEvent::Subscription AddUpdate(SharedEvent::Handler handler) override { return update.Subscribe(std::move(handler)); }
    void RemoveUpdate(SharedEvent::Subscription token) override { update.Unsubscribe(token); }
    void AddCustomParameters(std::shared_ptr<const MultiValueCollection> collection, bool forced) override {
        // Empty collections are left out, so registered.back() is the last one with content. The
        // forced flag is still counted for an empty collection.
        if (!collection->empty()) registered.push_back(*collection);
        if (forced) ++forcedUpdates;
    }

    // Raise comes last, so that a handler calling Get already finds the new tests.
    void Send(std::vector<ABTest::Test> tests) {
        config = std::make_shared<ABTest::Config>();
        config->tests = std::move(tests);
        update.Raise();
    }

    std::shared_ptr<ABTest::Config> config = std::make_shared<ABTest::Config>();
    SharedEvent update;
    std::vector<MultiValueCollection> registered;
    int forcedUpdates = 0;
};

class ABTests : public ::testing::Test {
protected:
    void SetUp() override {
        ABTest::DefaultLogger::SetAnalyticsSink(
            [this](const std::string& id, const ABTest::EventParameters& parameters) { sent.emplace_back(id, parameters); });
    }
    // The installed sink captures this fixture, so it has to be removed before the fixture is
    // destroyed; otherwise a later event would call into a dead object.
    void TearDown() override {
        ABTest::Reset();
        ABTest::DefaultLogger::SetAnalyticsSink({});
    }

    void Start() { ABTest::Initialize(config); }

    // Declared first, so it is set up before the other members and torn down after them.
    FoundationSandbox sandbox;
    std::shared_ptr<FakeABConfig> config = std::make_shared<FakeABConfig>();
    std::vector<std::pair<std::string, ABTest::EventParameters>> sent;
};

TEST_F(ABTests, ReportsEachParticipationOnceAndSendsItsVersion) {
    Start();
    config->Send({{"x", "b", 3, ""}});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "ABTestAttribution");
    EXPECT_EQ(sent[0].second, (ABTest::EventParameters{{"name", "x"}, {"version", "3"}, {"group", "b"}}));
    // The stored key marks the event as sent. It joins the event's id and the values by bars, here
    // x, 3 and b, and is what keeps the second Send below from reporting again.
    EXPECT_TRUE(PreferenceStore::HasKey("ABTestLogEventABTestAttribution|x|3|b"));
    ASSERT_FALSE(config->registered.empty());
    EXPECT_EQ(config->registered.back(), (MultiValueCollection{{"abt[x]", {"3"}}}));
    config->Send({{"x", "b", 3, ""}});
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ABTests, ParticipationsWhoseValuesRunTogetherAreEachReported) {
    Start();
    // Run together, x1 2 b and x 12 b both read x12b; with bare separators, a|1 2 b and a 1 2|b
    // both read a|1|2|b.
    config->Send({{"x1", "b", 2, ""}, {"x", "b", 12, ""}, {"a|1", "b", 2, ""}, {"a", "2|b", 1, ""}});
    ASSERT_EQ(sent.size(), 4u);
    // A bar inside a value is written with a backslash before it and a backslash is doubled, so
    // x|1 becomes x\|1 and a\b becomes a\\b. A bare bar can then only be a separator, and
    // different values cannot share a key.
    EXPECT_EQ(ABTest::DefaultLogger::OnceKey("ABTestAttribution", {{"name", "x|1"}, {"version", "2"}, {"group", "a\\b"}}),
              "ABTestLogEventABTestAttribution|x\\|1|2|a\\\\b");
}

TEST_F(ABTests, AParticipationSeenWithoutASinkIsSentOnceOneIsInstalled) {
    ABTest::DefaultLogger::SetAnalyticsSink({});
    Start();
    config->Send({{"x", "b", 3, ""}, {"done", "a", 2, "finished"}});
    // Without a sink the participation must not be marked as sent, or it would never be reported.
    // Installing a sink below sends it at once, with no further update, and the finished test
    // stays out.
    EXPECT_FALSE(PreferenceStore::HasKey("ABTestLogEventABTestAttribution|x|3|b"));

    ABTest::DefaultLogger::SetAnalyticsSink(
        [this](const std::string& id, const ABTest::EventParameters& parameters) { sent.emplace_back(id, parameters); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second, (ABTest::EventParameters{{"name", "x"}, {"version", "3"}, {"group", "b"}}));
    config->Send({{"x", "b", 3, ""}});
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ABTests, FinishedTestsAreNotSentAndUntrackedOnesNotReported) {
    Start();
    // The fields are name, group, version and state. A finished test is neither registered nor
    // reported, while "noanalytics" stops only the report: quiet still registers its version 4.
    config->Send({{"done", "a", 2, "finished"}, {"quiet", "", 4, "noanalytics"}, {"shown", "", 1, ""}});
    EXPECT_EQ(config->registered.back(), (MultiValueCollection{{"abt[quiet]", {"4"}}, {"abt[shown]", {"1"}}}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second.back(), (std::pair<std::string, std::string>{"group", "(undef)"}));
    EXPECT_EQ((ABTest::Test{"shown", "", 1, ""}.ToString()), "shown:1=(undef)");
}

TEST_F(ABTests, RefusedNewTestsAreBurnedAndForceADownload) {
    ABTest::DisableNewTests();
    Start();
    EXPECT_FALSE(ABTest::UpdateAllowed());
    config->Send({{"y", "g", 2, ""}});
    // A test first seen while new tests are disabled is registered with its version negated, 2
    // becoming -2. It is not reported, and the registration asks for one forced update.
    EXPECT_EQ(config->registered.back(), (MultiValueCollection{{"abt[y]", {"-2"}}}));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(config->forcedUpdates, 1);
    ABTest::ResetDisableNewTests();
    EXPECT_FALSE(PreferenceStore::HasKey(ABTest::keyAbTestsDisableForUser));
}

TEST_F(ABTests, KnownTestsSurviveARestartAndAreRegisteredWithoutForcing) {
    Start();
    config->Send({{"x", "b", 3, ""}});
    // Reset drops the state in memory but not the preferences. The new source has no tests yet, so
    // the abt[x] registered during Start can only come from the store.
    ABTest::Reset();
    config = std::make_shared<FakeABConfig>();
    Start();
    EXPECT_EQ(config->registered, (std::vector<MultiValueCollection>{{{"abt[x]", {"3"}}}}));
    EXPECT_EQ(config->forcedUpdates, 0);
}

TEST_F(ABTests, ADamagedStoreIsClearedAndReadAsEmpty) {
    // The asterisk and the exclamation mark are not in the base64 alphabet, so the stored text
    // cannot be decoded. Load removes it as well, so the next start does not meet it again.
    PreferenceStore::SetString(ABTest::DefaultSerializer::keyKnowTests, "not*base64!");
    ABTest::DefaultSerializer serializer;
    EXPECT_TRUE(serializer.Load().empty());
    EXPECT_FALSE(PreferenceStore::HasKey(ABTest::DefaultSerializer::keyKnowTests));
}

TEST_F(ABTests, AnAbsentRootChangesNothing) {
    Start();
    // A Config to which no tests were assigned stands for an absent root, unlike Send, which
    // always assigns a list. Nothing may be stored or reported for it.
    config->config = std::make_shared<ABTest::Config>();
    config->update.Raise();
    EXPECT_FALSE(PreferenceStore::HasKey(ABTest::DefaultSerializer::keyKnowTests));
    EXPECT_TRUE(sent.empty());
}

TEST_F(ABTests, HashIgnoresTheOrderOfTests) {
    const std::vector<ABTest::Test> ba{{"b", "", 1, ""}, {"a", "g", 2, ""}};
    const std::vector<ABTest::Test> ab{{"a", "g", 2, ""}, {"b", "", 1, ""}};
    EXPECT_EQ(ABTest::CalculateHash(ba), ABTest::CalculateHash(ab));
    // The hashed text joins the tests in sorted order with nothing between them, each as
    // name:version=group: a:2=g is followed by b:1=(undef).
    EXPECT_EQ(ABTest::CalculateHash(ab), TextHash("a:2=gb:1=(undef)"));
}

}  // namespace
}  // namespace torvane
