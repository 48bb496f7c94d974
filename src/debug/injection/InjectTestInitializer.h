#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/files/IContentDownloader.h"
#include "config/files/MetagameConfig.h"
#include "debug/injection/GameConfig.h"
#include "debug/injection/LeagueData.h"
#include "foundation/tasks/Task.h"
#include "platform/engine/core/Behaviour.h"

namespace torvane::ConfigInjection::Test {

// The configuration-injection sample: at its first frame it injects the "Game" file into a new
// GameConfig and the "League" file into its league assets, choosing each file against the
// server hashes exactly as the game does at login (the built-in file when the hashes agree,
// else the cached or downloaded file of the server's hash). A failure ends the run with an
// error line in the log; the sample does not try again.
class InjectTestInitializer final : public platform::engine::Behaviour {
public:
    enum class State { Waiting, Running, Injected, Failed };

    // The hashes the sample's server names: SHA-1 of the maker's own sample files.
    static std::map<std::string, std::string> FixedServerHashes();
    // The sample's built-in files and their hashes ("ConfigInjection/MetagameConfig.json").
    static std::shared_ptr<MetagameConfig> LoadSampleMetagameConfig();

    // Set before the first frame; the defaults are the fixed hashes, the sample's built-in
    // files and a download from the content store over HTTPS.
    std::vector<std::shared_ptr<LeagueData>> _leagueData;
    void SetServerHashes(std::map<std::string, std::string> hashes) { _serverHashes = std::move(hashes); }
    void SetMetagameConfig(std::shared_ptr<const IMetagameConfig> config) { _metagameConfig = std::move(config); }
    void SetDownloader(std::shared_ptr<IContentDownloader> downloader) { _downloader = std::move(downloader); }

    State state() const { return *_state; }
    // Made at the first frame; filled once the state is Injected.
    const std::shared_ptr<GameConfig>& Config() const { return _config; }

protected:
    void Start() override;

private:
    std::shared_ptr<GameConfig> _config;
    std::map<std::string, std::string> _serverHashes = FixedServerHashes();
    std::shared_ptr<const IMetagameConfig> _metagameConfig;
    std::shared_ptr<IContentDownloader> _downloader;
    // Shared with the running flow, which may outlive the component.
    std::shared_ptr<State> _state = std::make_shared<State>(State::Waiting);
    std::optional<Task<void>> _flow;
};

}  // namespace torvane::ConfigInjection::Test
