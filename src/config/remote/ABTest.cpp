/*
 * Keeps the list of known A/B tests in step with remote configuration. Initialize sets up the
 * collaborators in one shared state, subscribes ConfigUpdated and sends the stored versions. Each
 * ConfigUpdated then merges the downloaded tests into the stored list, saves it, reports
 * participations and hands the new versions back to the configuration. Initialize has to run
 * before the functions that use the stored tests, the logger or the query parameters.
 */
#include "config/remote/ABTest.h"

#include <openssl/evp.h>

#include <algorithm>

#include "config/TextHash.h"
#include "foundation/core/CompositeFormat.h"
#include "platform/engine/services/PreferenceStore.h"

namespace torvane {

using platform::engine::PreferenceStore;

namespace {

struct ABTestState {
    bool updateAllowed = true;
    std::shared_ptr<ABTest::IConfig> config;
    std::shared_ptr<ABTest::ITestSerializer> remoteTestSerializer;
    std::shared_ptr<ABTest::ITestSerializer> localTestSerializer;
    std::shared_ptr<ABTest::IAnalyticsLogger> logger;
    std::optional<SharedEvent::Subscription> handler;
    ABTest::DefaultLogger::Sink analyticsSink;
};

ABTestState& State() {
    // Built on first use, so it does not depend on the initialisation order of other globals.
    static ABTestState state;
    return state;
}

std::string Base64Encode(const std::string& bytes) {
    // Four characters for every started group of three bytes: 5 bytes give 4 * (7 / 3) = 8.
    // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::optional<std::string> Base64Decode(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes(3 * text.size() / 4, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off here: 8 characters
    // ending in one "=" decode to 6 bytes, of which 5 are kept.
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
    bytes.resize(static_cast<std::size_t>(length) - padding);
    return bytes;
}

}  // namespace

std::string ABTest::Test::ToString() const { return Format("{0}:{1}={2}", name, version, FormatedGroup()); }

std::shared_ptr<ABTest::Config> ABTest::DefaultConfig::Get() { return RemoteConfig::Get<Config>(std::string(remoteConfigRoot)); }

void ABTest::DefaultConfig::AddCustomParameters(std::shared_ptr<const MultiValueCollection> collection, bool update) {
    RemoteConfig::AddCustomParameters(std::move(collection));
    if (update) RemoteConfig::ForceUpdate();
}

void ABTest::DefaultSerializer::Save(const std::vector<Test>& tests) {
    PreferenceStore::SetString(keyKnowTests, Base64Encode(WriteJsonText(tests)));
    // The hash is stored only when a remote saver also got the tests, so it describes the last
    // list handed to that saver. RegisterTestSaver compares against it.
    if (auto& remote = State().remoteTestSerializer) {
        remote->Save(tests);
        PreferenceStore::SetInt(keyLastSavedHash, CalculateHash(tests));
    }
    PreferenceStore::Save();
}

std::vector<ABTest::Test> ABTest::DefaultSerializer::Load() {
    const std::string stored = PreferenceStore::GetString(keyKnowTests);
    if (stored.empty()) return {};
    try {
        const auto bytes = Base64Decode(stored);
        if (!bytes) throw std::invalid_argument("the stored tests are not Base64");
        return ReadJsonText<std::vector<Test>>(*bytes);
    } catch (const std::exception&) {
        // Text that fails as Base64 or as JSON is dropped, the remote saver's copy included, and
        // the device starts again with no known tests.
        Clear();
        return {};
    }
}

void ABTest::DefaultSerializer::Clear() {
    PreferenceStore::DeleteKey(keyKnowTests);
    if (auto& remote = State().remoteTestSerializer) remote->Clear();
}

int ABTest::DefaultSerializer::LastSavedHash() { return PreferenceStore::GetInt(keyLastSavedHash, 0); }

void ABTest::DefaultLogger::SetAnalyticsSink(Sink sink) {
    auto& state = State();
    // Stored before the replay below, because LogEvent reads the sink from the shared state.
    state.analyticsSink = std::move(sink);
    // Participations seen while there was no sink were kept back; they go out now.
    if (state.analyticsSink && state.localTestSerializer && dynamic_cast<DefaultLogger*>(state.logger.get())) {
        UpdateAnalytics(state.localTestSerializer->Load());
    }
}

std::string ABTest::DefaultLogger::OnceKey(const std::string& eventId, const EventParameters& parameters) {
    // Each piece escaped and the pieces separated, so that no two events share a key.
    const auto append = [](std::string& key, const std::string& piece) {
        // The values "a|b" and "c" give "|a\|b|c", while "a" and "b|c" give "|a|b\|c".
        for (const char c : piece) {
            if (c == '\\' || c == '|') key += '\\';
            key += c;
        }
    };
    std::string key = "ABTestLogEvent";
    append(key, eventId);
    for (const auto& [name, value] : parameters) {
        key += '|';
        append(key, value);
    }
    return key;
}

void ABTest::DefaultLogger::LogEvent(const std::string& eventId, const EventParameters& parameters) {
    const auto& sink = State().analyticsSink;
    // Returning before the key is written leaves the event unsent, so it can still go out once a
    // sink is installed.
    if (!sink) return;
    const std::string key = OnceKey(eventId, parameters);
    if (PreferenceStore::HasKey(key)) return;
    // Marked before the call, so an event is not repeated even if the sink throws.
    PreferenceStore::SetInt(key, 1);
    sink(eventId, parameters);
}

void ABTest::Initialize(std::shared_ptr<IConfig> config, std::shared_ptr<ITestSerializer> serializer,
                        std::shared_ptr<IAnalyticsLogger> logger) {
    auto& state = State();
    // A null argument keeps a collaborator that is already set; the defaults fill only what is
    // still empty.
    if (config) state.config = std::move(config);
    if (serializer) state.localTestSerializer = std::move(serializer);
    if (logger) state.logger = std::move(logger);
    if (!state.config) state.config = std::make_shared<DefaultConfig>();
    if (!state.localTestSerializer) state.localTestSerializer = std::make_shared<DefaultSerializer>();
    if (!state.logger) state.logger = std::make_shared<DefaultLogger>();
    // The presence of the key decides, not its value, so the refusal of new tests outlasts a
    // restart.
    state.updateAllowed = !PreferenceStore::HasKey(keyAbTestsDisableForUser);
    state.handler = state.config->AddUpdate(&ConfigUpdated);
    UpdateRemoteConfig(state.localTestSerializer->Load(), false);
}

void ABTest::Reset() {
    auto& state = State();
    // Unsubscribe first: the token and the config it belongs to are lost when the state is
    // replaced.
    if (state.handler && state.config) state.config->RemoveUpdate(*state.handler);
    state = ABTestState{};
}

bool ABTest::UpdateAllowed() { return State().updateAllowed; }

void ABTest::ConfigUpdated() {
    auto& state = State();
    const auto config = state.config->Get();
    // Without a tests list the stored tests stay as they are; an empty list still goes through the
    // save and the updates below.
    if (!config || !config->tests) return;
    auto known = state.localTestSerializer->Load();
    bool forceUpdate = false;
    for (const auto& remote : *config->tests) {
        const auto match = std::find_if(known.begin(), known.end(), [&](const Test& test) { return test.name == remote.name; });
        // A known test takes over the configuration's version, group and state. Known tests absent
        // from the configuration are kept.
        if (match != known.end()) {
            match->version = remote.version;
            match->group = remote.group;
            match->state = remote.state;
        } else {
            known.push_back(remote);
            // When new tests are refused, one arriving with version 3 is stored as -3. It is then
            // not trackable, and the forced update reports the -3 without waiting for a later
            // download.
            if (!state.updateAllowed) {
                known.back().Burn();
                forceUpdate = true;
            }
        }
    }
    state.localTestSerializer->Save(known);
    UpdateAnalytics(known);
    UpdateRemoteConfig(known, forceUpdate);
}

void ABTest::UpdateRemoteConfig(const std::vector<Test>& tests, bool forceUpdate) {
    auto collection = std::make_shared<MultiValueCollection>();
    for (const auto& test : tests) {
        // Finished tests are no longer reported; burned ones are, with their negative version.
        if (!test.IsFinished()) collection->push_back({Format("abt[{0}]", test.name), {std::to_string(test.version)}});
    }
    State().config->AddCustomParameters(std::move(collection), forceUpdate);
}

void ABTest::UpdateAnalytics(const std::vector<Test>& tests) {
    for (const auto& test : tests) {
        if (!test.IsTrackable()) continue;
        // Runs over the whole list every time; DefaultLogger drops repeats. A changed version or
        // group makes a new key and is reported again.
        State().logger->LogEvent("ABTestAttribution",
                                 {{"name", test.name}, {"version", std::to_string(test.version)}, {"group", test.FormatedGroup()}});
    }
}

std::int32_t ABTest::CalculateHash(std::vector<Test> tests) {
    // Sorts its own copy by name, so the stored order of differently named tests does not affect
    // the hash. State is not part of ToString, so a change of state alone leaves the hash equal.
    std::stable_sort(tests.begin(), tests.end(), [](const Test& a, const Test& b) { return a.name < b.name; });
    std::string text;
    for (const auto& test : tests) text += test.ToString();
    return TextHash(text);
}

std::vector<ABTest::Test> ABTest::GetTests() {
    const auto config = State().config ? State().config->Get() : nullptr;
    // Gives the tests as configured, not the stored list, so local burns do not show here. Before
    // Initialize the result is empty.
    return config && config->tests ? *config->tests : std::vector<Test>{};
}

void ABTest::DisableNewTests() {
    PreferenceStore::SetInt(keyAbTestsDisableForUser, 1);
    State().updateAllowed = false;
}

void ABTest::ResetDisableNewTests() {
    PreferenceStore::DeleteKey(keyAbTestsDisableForUser);
    State().updateAllowed = true;
}

void ABTest::DisableSpecificTest(const std::string& testName) {
    auto known = State().localTestSerializer->Load();
    auto match = std::find_if(known.begin(), known.end(), [&](const Test& test) { return test.name == testName; });
    if (match == known.end()) {
        // Version 1 lets Burn turn it into -1; a zero would stay zero. The iterator is taken again
        // because push_back may move the elements.
        known.push_back(Test{testName, "", 1, ""});
        match = known.end() - 1;
    }
    match->Burn();
    State().localTestSerializer->Save(known);
}

void ABTest::RegisterTestSaver(std::shared_ptr<ITestSerializer> serializer) {
    State().remoteTestSerializer = std::move(serializer);
    const auto tests = State().remoteTestSerializer->Load();
    // A differing hash means the saver holds other tests than were last saved through this
    // device's store, so its versions are sent with a forced update. This needs the config that
    // Initialize sets.
    if (PreferenceStore::GetInt(DefaultSerializer::keyLastSavedHash, 0) != CalculateHash(tests)) UpdateRemoteConfig(tests, true);
}

}  // namespace torvane
