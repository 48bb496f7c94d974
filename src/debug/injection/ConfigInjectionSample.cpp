/*
 * Drives the injection sample by hand: it makes an InjectTestInitializer, gives it league assets,
 * a configuration and server hashes, then steps the engine frame by frame until the component
 * leaves Waiting and Running. The printing helpers then read the records that the injection
 * filled. The setters must be called before the first frame, because the component's Start reads
 * their values once.
 */
#include "debug/injection/ConfigInjectionSample.h"

#include <chrono>
#include <thread>

#include "config/remote/RemoteConfigData.h"
#include "debug/injection/InjectTestInitializer.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"

namespace torvane::ConfigInjection::Test {

namespace {

// The league assets of the sample's scene, one per entry of its "League" file.
constexpr const char* kLeagueIds[] = {"6a1f3c52-0d4e-4b7a-9c11-2f5e8d3b7a01", "6a1f3c52-0d4e-4b7a-9c11-2f5e8d3b7a02"};

// What the sample's server would name: the hashes of the files this build carries.
std::map<std::string, std::string> BuiltInHashes(const MetagameConfig& config) {
    // Entries without a local file name are left out. The map is keyed by file name, so a name
    // that occurs twice keeps the hash of its last entry.
    std::map<std::string, std::string> hashes;
    for (const ConfigLoadInfo& entry : config.AllCalibrations()) {
        if (const auto file = entry.LocalConfigFile(); file.name) hashes[*file.name] = entry.ConfigHash();
    }
    return hashes;
}

// Needs a config whose Info() is set, since the pointer is followed without a test; the caller
// prints only after the state is Injected.
void PrintGame(const GameConfig& config, std::ostream& out) {
    const auto& global = config.Info()->Global();
    out << "Game: secondsPerHard " << global.SecondsPerHard() << ", victoryRewardDailyLimit " << global.VictoryRewardDailyLimit()
        << ", seasonResetStartLeague " << global.SeasonResetStartLeague() << ", maxNameChanges " << global.MaxNameChanges()
        << ", maxLoadouts " << global.MaxLoadouts() << ", synergyDamageIncrease " << global.SynergyDamageIncrease() << "\n";
}

void PrintLeague(const LeagueData& league, std::ostream& out) {
    out << "League " << league.GetUniqueId().ToString() << ": ";
    const auto& info = league.Config();
    // A league asset that received no entry has a null Config(), so the line ends here instead of
    // following the pointer.
    if (!info) {
        out << "no entry\n";
        return;
    }
    out << "league " << info->League() << ", requiredElo " << info->RequiredElo() << ", demotedElo " << info->DemotedElo()
        << ", victoryRewardSoft " << info->VictoryRewardSoft() << ", visibleChests " << info->VisibleChests().size()
        << ", seasonResetChest " << info->SeasonResetChest().ToString() << ", respawnCooldownSeconds " << info->RespawnCooldownSeconds()
        << ", respawnCostHC " << info->RespawnCostHC() << "\n";
}

// Prints the values of a default-constructed mocker; nothing from the run flows into it.
void PrintMocker(std::ostream& out) {
    const RemoteConfigData::RemoteConfigGetMocker mocker;
    out << "Remote configuration mock: OSVersion " << mocker.OSVersion << ", Region " << mocker.Region << ", Language " << mocker.Language
        << ", DeviceType " << mocker.DeviceType << ", Adid " << mocker.Adid << ", ActivationDate " << mocker.ActivationDate << ", FIU "
        << mocker.FIU << ", FreshInstall " << (mocker.FreshInstall ? "true" : "false") << "\n";
}

}  // namespace

// Answers 2 for an unexpected argument, 1 for a missing configuration or an injection that did not
// finish, and 0 after printing.
int RunConfigInjectionSample(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (!arguments.empty()) {
        err << "torvane --config-sample takes no other argument (got \"" << arguments.front() << "\")\n";
        return 2;
    }
    const auto config = InjectTestInitializer::LoadSampleMetagameConfig();
    if (!config) {
        err << "torvane: the sample's ConfigInjection/MetagameConfig.json is missing or unreadable\n";
        return 1;
    }
    auto* sample = platform::engine::Entity::Create("InjectTestInitializer")->AddComponent<InjectTestInitializer>();
    for (const char* id : kLeagueIds) sample->_leagueData.push_back(std::make_shared<LeagueData>(UniqueId::Parse(id)));
    sample->SetMetagameConfig(config);
    // The hashes come from the same configuration that was just set, so the names and hashes on
    // both sides agree.
    sample->SetServerHashes(BuiltInHashes(*config));

    using State = InjectTestInitializer::State;
    constexpr double kFrame = 1.0 / 60.0;
    double gameTime = 0.0;
    // At most 600 frames of 1/60 s, so 10 s of game time; a run that hangs ends here with its
    // state still Waiting or Running.
    for (int frame = 0; frame < 600 && (sample->state() == State::Waiting || sample->state() == State::Running); ++frame) {
        platform::engine::MainLoop::RunFrame(kFrame);
        gameTime += kFrame;
        MainThreadDispatcher::Instance().Update(gameTime);
        // Simulated frames take hardly any real time, so the short sleep gives work on other
        // threads a chance to advance before the frame limit is reached.
        if (sample->state() == State::Running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Catches Failed as well as a run stopped by the frame limit.
    if (sample->state() != State::Injected) {
        err << "torvane: the configuration injection failed (see the log)\n";
        return 1;
    }
    PrintGame(*sample->Config(), out);
    for (const auto& league : sample->_leagueData) PrintLeague(*league, out);
    PrintMocker(out);
    return 0;
}

}  // namespace torvane::ConfigInjection::Test
