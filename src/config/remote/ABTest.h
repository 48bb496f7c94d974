#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/json/JsonMapping.h"
#include "config/remote/RemoteConfig.h"

namespace torvane {

// The A/B-test client over remote configuration: it keeps the tests the device has seen, tells
// the service on every download which versions it holds ("abt[<name>]" query parameters), can
// refuse new tests by burning them, and reports each participation once. Main thread only.
class ABTest {
public:
    struct Test {
        std::string name;
        std::string group;
        // Zero or negative: burned or inactive.
        std::int32_t version = 0;
        std::string state;

        bool IsFinished() const { return state == "finished"; }
        bool IsTrackable() const { return state != "noanalytics" && state != "finished" && version > 0; }
        std::string FormatedGroup() const { return group.empty() ? "(undef)" : group; }
        void Burn() {
            if (version > 0) version = -version;
        }
        // "name:version=group"
        std::string ToString() const;
    };

    struct Config {
        std::optional<std::vector<Test>> tests;
    };

    using EventParameters = std::vector<std::pair<std::string, std::string>>;

    class IConfig {
    public:
        virtual ~IConfig() = default;
        virtual std::shared_ptr<Config> Get() = 0;
        virtual SharedEvent::Subscription AddUpdate(SharedEvent::Handler handler) = 0;
        virtual void RemoveUpdate(SharedEvent::Subscription token) = 0;
        virtual void AddCustomParameters(std::shared_ptr<const MultiValueCollection> collection, bool update) = 0;
    };

    class ITestSerializer {
    public:
        virtual ~ITestSerializer() = default;
        virtual void Save(const std::vector<Test>& tests) = 0;
        virtual std::vector<Test> Load() = 0;
        virtual void Clear() = 0;
    };

    class IAnalyticsLogger {
    public:
        virtual ~IAnalyticsLogger() = default;
        virtual void LogEvent(const std::string& eventId, const EventParameters& parameters) = 0;
    };

    // The root "OxbelABTests" of remote configuration.
    class DefaultConfig final : public IConfig {
    public:
        static constexpr std::string_view remoteConfigRoot = "OxbelABTests";
        std::shared_ptr<Config> Get() override;
        SharedEvent::Subscription AddUpdate(SharedEvent::Handler handler) override {
            return RemoteConfig::Changed.Subscribe(std::move(handler));
        }
        void RemoveUpdate(SharedEvent::Subscription token) override { RemoteConfig::Changed.Unsubscribe(token); }
        void AddCustomParameters(std::shared_ptr<const MultiValueCollection> collection, bool update) override;
    };

    // The known tests in the preference store, as Base64 text of their JSON array.
    class DefaultSerializer final : public ITestSerializer {
    public:
        static constexpr std::string_view keyKnowTests = "ABTest.KnowTests";
        static constexpr std::string_view keyLastSavedHash = "Oxbel.ABTests.DefaultSerializer.LastSavedHash";

        void Save(const std::vector<Test>& tests) override;
        std::vector<Test> Load() override;
        void Clear() override;
        static int LastSavedHash();
    };

    // Sends each distinct event (id and parameter values) once per install. An event is marked
    // as sent only when it is handed to a sink.
    class DefaultLogger final : public IAnalyticsLogger {
    public:
        using Sink = std::function<void(const std::string& eventId, const EventParameters& parameters)>;
        // Where events go: the analytics module, once it installs itself. Installing it reports
        // the known tests whose participation has not been sent yet.
        static void SetAnalyticsSink(Sink sink);
        // "ABTestLogEvent", the event id, then "|" and each parameter value; "\" and "|"
        // inside a piece are escaped with "\".
        static std::string OnceKey(const std::string& eventId, const EventParameters& parameters);
        void LogEvent(const std::string& eventId, const EventParameters& parameters) override;
    };

    static constexpr std::string_view keyAbTestsDisableForUser = "Oxbel.ABTests.DisableTestsForUser";

    // Run once at load; collaborators that are not given get the default ones.
    static void Initialize(std::shared_ptr<IConfig> config = nullptr, std::shared_ptr<ITestSerializer> serializer = nullptr,
                           std::shared_ptr<IAnalyticsLogger> logger = nullptr);
    static void ConfigUpdated();
    static void UpdateRemoteConfig(const std::vector<Test>& tests, bool forceUpdate);
    static void UpdateAnalytics(const std::vector<Test>& tests);
    static std::int32_t CalculateHash(std::vector<Test> tests);
    static std::vector<Test> GetTests();
    static void DisableNewTests();
    static void ResetDisableNewTests();
    static void DisableSpecificTest(const std::string& testName);
    static void RegisterTestSaver(std::shared_ptr<ITestSerializer> serializer);

    static bool UpdateAllowed();

    // Drops the collaborators and the handler (tests).
    static void Reset();
};

template <>
struct JsonMap<ABTest::Test> {
    using T = ABTest::Test;
    static constexpr auto Fields() {
        return std::tuple{Field("name", &T::name), Field("group", &T::group), Field("version", &T::version), Field("state", &T::state)};
    }
};

template <>
struct JsonMap<ABTest::Config> {
    static constexpr auto Fields() { return std::tuple{Field("tests", &ABTest::Config::tests)}; }
};

}  // namespace torvane
