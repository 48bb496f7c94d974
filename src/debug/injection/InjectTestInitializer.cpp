/*
 * Runs the injection as a coroutine started from the component's Start. Start settles the
 * configuration and downloader, builds a loader from them and the server hashes, and passes it on
 * with the records to fill. The coroutine reports through the shared state, which the component's
 * owner polls.
 */
#include "debug/injection/InjectTestInitializer.h"

#include <exception>

#include "config/files/CurlContentDownloader.h"
#include "config/files/MetagameConfigJson.h"
#include "config/files/MostRecentConfigLoader.h"
#include "config/loading/Injector.h"
#include "foundation/core/Logger.h"
#include "platform/engine/services/Resources.h"

namespace torvane::ConfigInjection::Test {

using State = InjectTestInitializer::State;

namespace {

// Holds everything it uses by shared ownership, so that a component destroyed while a download
// is on the way leaves nothing dangling.
Task<void> RunInjection(std::shared_ptr<MostRecentConfigLoader> loader, std::shared_ptr<GameConfig> config,
                        std::vector<std::shared_ptr<LeagueData>> leagues, std::shared_ptr<State> state) {
    *state = State::Running;
    // The co_await lies inside the try block, so an exception from the awaited work also ends in
    // Failed.
    try {
        // The injector is given the loader by reference; the loader parameter lives in the
        // coroutine frame and outlives this local.
        Injector injector(*loader);
        injector.Add<GameConfig::GameInfo>(config);
        injector.Add<LeagueData::LeagueInfo>(leagues);
        co_await injector.WaitForCompletion();
        *state = State::Injected;
    } catch (const std::exception& error) {
        Logger::LogError("Config injection sample failed: {0}", std::string(error.what()));
        *state = State::Failed;
    }
}

}  // namespace

std::map<std::string, std::string> InjectTestInitializer::FixedServerHashes() {
    return {{"Game", "cdbc24d2fe8d57ba1804401f8477dec421bafae0"}, {"League", "1a026e51b00dbf0b74aa4c5420e6bebf9ff99e38"}};
}

std::shared_ptr<MetagameConfig> InjectTestInitializer::LoadSampleMetagameConfig() {
    const auto text = platform::engine::Resources::LoadText("ConfigInjection/MetagameConfig.json");
    // Null tells the caller that there is no configuration, whether the text is missing or
    // unreadable.
    if (!text) return nullptr;
    auto config = std::make_shared<MetagameConfig>();
    try {
        ReadJsonText(*text, *config);
    } catch (const std::exception& error) {
        Logger::LogError("ConfigInjection/MetagameConfig.json is unreadable: {0}", std::string(error.what()));
        return nullptr;
    }
    return config;
}

void InjectTestInitializer::Start() {
    // Made before the checks below, so Config() is non-null after Start even when the run fails.
    _config = std::make_shared<GameConfig>();
    // A configuration given through the setter takes precedence over the built-in one.
    if (!_metagameConfig) _metagameConfig = LoadSampleMetagameConfig();
    if (!_metagameConfig) {
        Logger::LogError("Config injection sample failed: {0}", std::string("no metagame configuration"));
        *_state = State::Failed;
        return;
    }
    if (!_downloader) _downloader = std::make_shared<CurlContentDownloader>();
    auto loader = std::make_shared<MostRecentConfigLoader>(_metagameConfig, _serverHashes, _downloader);
    // _config is shared with the coroutine, so what it receives there is visible through Config().
    _flow = RunInjection(std::move(loader), _config, _leagueData, _state);
}

}  // namespace torvane::ConfigInjection::Test
