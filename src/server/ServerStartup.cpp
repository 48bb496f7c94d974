/*
 * Brings a cluster-driven match server up and runs it frame by frame. Start registers with the
 * room scheduler and joins the cluster; the cluster's callback then launches the
 * InitializeGameServer coroutine, which goes on while RunFrame keeps the process turning. Once
 * that coroutine sets _accepting, creation calls are checked, converted into a MatchRequest and
 * handed to the match host, whose callbacks lead back here to charge fees and report results.
 * Failures and drains end in _quit, which the owner of the loop polls. Deadlines are counted on
 * _time, the sum of the frame lengths.
 */
#include "server/ServerStartup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <stdexcept>

#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/json/EnumText.h"
#include "foundation/core/Logger.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/netlib/NetLibRuntime.h"
#include "race/PlayerDeck.h"
#include "simulation/track/TrackComponents.h"

namespace torvane {

namespace {

// Indexed by deck slot and used in refusal texts. The order must stay that of the cases in
// IsKnownItem and of the slots array in CreateMatchProfile, or a refusal names the wrong part.
constexpr std::array<const char*, MatchSeatDeck::SlotCount> SlotNames{"car",     "engine",          "intake",    "braking system",
                                                                      "gearbox", "steering system", "suspension"};

// Looks the id up in the one table that belongs to the slot, so an engine's id in the gearbox slot
// counts as unknown even though the configuration holds it.
bool IsKnownItem(const ConfigDatabase& config, std::size_t slot, const UniqueId& id) {
    switch (slot) {
        case 0: return config.Cars().Find(id) != nullptr;
        case 1: return config.CarEngines().Find(id) != nullptr;
        case 2: return config.CarIntakes().Find(id) != nullptr;
        case 3: return config.CarBrakingSystems().Find(id) != nullptr;
        case 4: return config.CarGearboxes().Find(id) != nullptr;
        case 5: return config.CarSteeringSystems().Find(id) != nullptr;
        case 6: return config.CarSuspensions().Find(id) != nullptr;
        default: return false;
    }
}

// Throws when the text does not parse, with `what` naming the request field. ReceivedCreateMatch
// catches it and sends the text back as the reason of the refusal.
UniqueId ParseId(const std::string& text, const char* what) {
    UniqueId id;
    if (!UniqueId::TryParse(text, id)) throw std::invalid_argument(std::string(what) + " \"" + text + "\" is not an id");
    return id;
}

}  // namespace

// The server id reads the port from _settings, not from the parameter that has been moved from.
// This relies on _settings being declared before _serverId, since members are initialized in
// declaration order.
ServerStartup::ServerStartup(StartupSettings settings, ServerDefines defines, std::string version, HostFactory hostFactory)
    : _settings(std::move(settings)),
      _defines(std::move(defines)),
      _version(std::move(version)),
      _hostFactory(std::move(hostFactory)),
      _serverId(MachineName() + ":" + std::to_string(_settings.port)) {
    // The handler looks up _gameplayServer at each step, so this one subscription drives the null
    // host first and later the real host that InitializeGameServer puts in its place.
    _physicsStep = platform::engine::MainLoop::physicsStep().Subscribe([this] { _gameplayServer->FixedStep(); });
}

// The step handler captures `this`, so it has to be unsubscribed before the members go. Shutdown
// runs here even if the owner has already called it.
ServerStartup::~ServerStartup() {
    Shutdown();
    platform::engine::MainLoop::physicsStep().Unsubscribe(_physicsStep);
}

// Records the failure and nothing more: the caller must still return by itself, and the process
// ends when its loop sees QuitRequested. The message goes in as an argument, so braces inside it
// are not taken for placeholders.
void ServerStartup::Fail(const std::string& message) {
    Logger::LogError("{0}", message);
    _exitCode = 1;
    _quit = true;
}

// A true result means the node has joined, not that matches can come: the remaining steps run
// later, from the callback given to the cluster node.
bool ServerStartup::Start() {
    Logger::LogInfo("Init Server {0}", _version);
    Logger::LogInfo("Server {0}: port {1}, region {2}, capacity {3}", _serverId, _settings.port, _settings.region,
                    _settings.maxNumberOfMatches);

    TrackComponents::Register();
    // Comes before the cluster is joined, because InitializeGameServer reports its status through
    // the client made here.
    RegisterIntoDorvik();

    NLumora::SDConfig sdConfig{_defines.etcdAddr,
                               _defines.etcdPrefix,
                               R"(["metagame"])",
                               _defines.etcdHeartbeatTTLSec,
                               _defines.etcdLogHeartbeat ? 1 : 0,
                               _defines.etcdLogServerSync ? 1 : 0,
                               _defines.etcdLogServerDetails ? 1 : 0,
                               _defines.etcdSyncServersIntervalSec,
                               _defines.etcdMaxNumberOfRetries};
    NLumora::NatsConfig natsConfig{_defines.natsAddr, 1000, _defines.rpcReqTimeout, 10000, 2147483647, 3, 100};
    // The port is parsed whichever transport is chosen, so a text such as "34x4" stops the
    // start-up under NATS too.
    const auto grpcPort = ParseInt32(_defines.grpcPort);
    if (!grpcPort) {
        Fail("Server start-up failed: the gRPC port \"" + _defines.grpcPort + "\" is not a number");
        return false;
    }
    NLumora::GrpcConfig grpcConfig{_defines.grpcHost, *grpcPort, _defines.grpcServerShutdownDeadlineMs, _defines.grpcServerMaxNumberOfRpcs,
                                   _defines.grpcClientRpcTimeoutMs};
    Logger::LogInfo("Cluster settings: etcd {0} (prefix {1}), {2} {3}, stack {4}", _defines.etcdAddr, _defines.etcdPrefix,
                    std::string(_defines.useGRPC ? "gRPC" : "NATS"),
                    _defines.useGRPC ? _defines.grpcHost + ":" + _defines.grpcPort : _defines.natsAddr, _defines.stack);

    // The callback holds a weak pointer to _lifetime and does nothing once this object is gone.
    // The task is kept in _initialization, where RunFrame looks for an exception that escaped the
    // coroutine.
    _clusterInterface = std::make_unique<LumoraClusterServer>(sdConfig, natsConfig, grpcConfig, _defines, _serverId,
                                                              [this, alive = std::weak_ptr<int>(_lifetime)] {
                                                                  if (alive.lock()) _initialization = InitializeGameServer();
                                                              });
    // Initialize returns true on failure here, the reverse of Start and of the host's Initialize.
    if (_clusterInterface->Initialize()) {
        Fail("Server start-up failed: the cluster node could not join the cluster");
        return false;
    }
    Logger::LogInfo("Cluster node {0} joined; waiting for a metagame server of stack {1}", _serverId, _defines.stack);
    return true;
}

// Replaces the null client. _dorvikClient owns the new one through the interface, while _dorvik
// points at the same object for the status queries made on the concrete type; it stays null until
// this has run, hence the null checks elsewhere.
void ServerStartup::RegisterIntoDorvik() {
    // The callback sets the closing deadline once, and later calls do not move it. Called at _time
    // 12.5, it makes the first frame at or after 13.5 request the quit.
    auto client = std::make_unique<GameplayDorvikClient>(_settings.dorvikUrl, _serverId, _settings.region, _settings.maxNumberOfMatches,
                                                         _settings.percentageUsage, _settings.dorvikUpdateInterval, [this] {
                                                             // The last race's final state is still on its way: a connection
                                                             // closed now would take it with it.
                                                             if (!_quitAt) _quitAt = _time + ClosingSeconds;
                                                         });
    _dorvik = client.get();
    _dorvikClient = std::move(client);
    _dorvikClient->SetActiveMatches(_activeMatchesMetata);
    Logger::LogInfo("Room scheduler at {0}: registering; Ready is reported once matches are accepted", _settings.dorvikUrl);
}

// A coroutine: frames go on while it waits for the metagame server. Expected failures go through
// Fail and co_return; an exception stays in the task until RunFrame finds it.
Task<void> ServerStartup::InitializeGameServer() {
    _configDatabase = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    if (!_configDatabase) {
        Fail("Server start-up failed: the built-in configuration database is missing");
        co_return;
    }
    // The host shares the very configuration object that Load changes further down, so matches
    // must wait until the loading is over.
    _gameplayServer = _hostFactory(_configDatabase);
    std::string error;
    if (!_gameplayServer->Initialize(_settings.port, error)) {
        Fail("Server start-up failed: the gameplay server cannot listen on port " + std::to_string(_settings.port) + ": " + error);
        co_return;
    }
    Logger::LogInfo("Match host up on port {0}", _settings.port);

    // The remote must be listening before the hashes can be requested through it. Its create
    // action is not set yet, so ReceivedCreateMatch cannot run against a configuration that is
    // still loading.
    _remoteClient = std::make_unique<GameplayMatchRemote>(*_clusterInterface);
    if (!_remoteClient->StartListening()) {
        Fail("GameplayMatchRemote start fail");
        co_return;
    }
    Logger::LogInfo("Match creation served as gameRemote.createMatch");

    protos::MetagameHashArg request;
    for (const auto& name : ConfigDatabase::ConfigFilesNames()) request.add_files(name);
    const auto hashes = co_await _remoteClient->RequestMetagameHashes(request);
    if (!hashes) {
        Fail("Metagame config request fail");
        co_return;
    }
    Logger::LogInfo("Configuration hashes received for {0} files", hashes->hashes_size());
    // Copies the reply's map into the ordered map that Load takes over.
    std::map<std::string, std::string> files(hashes->hashes().begin(), hashes->hashes().end());
    co_await _configDatabase->Load(std::move(files));
    Logger::LogInfo("Configuration loaded");

    // The order matters: the action is in place and _accepting is set before the status goes out,
    // so a creation call prompted by that status finds its handler. _accepting also switches
    // RunFrame to the regular scheduler updates.
    _remoteClient->SetCreateMatchAction([this](const protos::CreateMatchRequest& creation) { return ReceivedCreateMatch(creation); });
    _accepting = true;
    _dorvikClient->SendStatus();
    Logger::LogInfo("Accepting matches; the room scheduler is told Ready");
}

// Time advances first, so the dispatcher and the closing deadline see the same clock for this
// frame. The engine's fixed steps run before the transport is pumped and the host updated, and the
// scheduler comes last, with the match list this frame has left.
void ServerStartup::RunFrame(double deltaSeconds) {
    _time += deltaSeconds;
    MainThreadDispatcher::Instance().Update(_time);
    // An exception in the coroutine does not surface by itself, so it is rethrown here to get its
    // text. Dropping the task afterwards keeps the same failure from being reported again in the
    // next frame.
    if (_initialization && _initialization->IsFaulted()) {
        std::string reason = "unknown error";
        try {
            _initialization->ThrowIfNotSucceeded();
        } catch (const std::exception& error) {
            reason = error.what();
        }
        _initialization.reset();
        Fail("Server start-up failed: " + reason);
    }
    // Drain may come from another thread, so its flag is acted on here, on the main thread, and
    // _draining makes that happen once.
    if (_drainRequested && !_draining) {
        _draining = true;
        Logger::LogInfo("Draining: no new matches; {0} running", _gameplayServer->ActiveMatches().size());
        // After Terminate the running matches play on, and the quit comes through the deadline set
        // by the client's callback. Before matches were accepted there is nothing to finish, so
        // the server reports terminated and quits at once.
        if (_accepting) {
            _dorvikClient->Terminate();
        } else {
            _dorvikClient->ForceTerminatedStatus();
            _quit = true;
        }
    }

    // The flag does not cut the frame short: the transport and the host still get their turn
    // below.
    if (_quitAt && _time >= *_quitAt) _quit = true;

    platform::engine::MainLoop::RunFrame(deltaSeconds);
    platform::netlib::NetLibRuntime::Pump();
    _gameplayServer->Update();
    if (_accepting) {
        UpdateDorvik();
    } else if (_dorvik != nullptr && _dorvik->CurrentStatus() == GameplayDorvikClient::Status::Terminating) {
        // Asked to stop before any match could come: nothing to wait for.
        _dorvikClient->ForceTerminatedStatus();
        _quit = true;
    }
}

// Touches nothing but the atomic flag, which makes it fit for another thread. ReceivedCreateMatch
// reads the flag too, so creation calls are refused even before the next RunFrame acts on it.
void ServerStartup::Drain() { _drainRequested = true; }

// Match creation is unhooked first, so no call can reach a host that is stopping; the cluster node
// goes last. The null host and null client stand in for parts that were never made, so this also
// works after a start-up that failed or never began.
void ServerStartup::Shutdown() {
    if (_remoteClient) _remoteClient->SetCreateMatchAction(nullptr);
    _dorvikClient->ForceTerminatedStatus();
    _gameplayServer->Stop();
    if (_clusterInterface) {
        _clusterInterface->Destroy();
        // Answers of calls made before the stop still reach their handlers.
        MainThreadDispatcher::Instance().Update(_time);
    }
}

// Builds an object with one empty entry per match, keyed by id. The comparison with the last list
// includes the order, so the same matches in another order build it again.
void ServerStartup::UpdateMetadata() {
    std::vector<UniqueId> matches = _gameplayServer->ActiveMatches();
    if (matches == _metadataMatches) return;
    // From here on `matches` has been moved from, which is why the loop reads the member.
    _metadataMatches = std::move(matches);
    _activeMatchesMetata = nlohmann::json::object();
    for (const auto& id : _metadataMatches) _activeMatchesMetata[id.ToString()] = nlohmann::json::object();
}

// The regular per-frame path: the metadata must be brought up to date before it is handed over,
// and the client decides in Update whether a status is due.
void ServerStartup::UpdateDorvik() {
    UpdateMetadata();
    _dorvikClient->SetActiveMatches(_activeMatchesMetata);
    _dorvikClient->Update();
}

// Does the same as UpdateDorvik but has the status sent now; ReportEnd uses it so that the
// scheduler need not wait for the next regular update.
void ServerStartup::ForceUpdateDorvik() {
    UpdateMetadata();
    _dorvikClient->SetActiveMatches(_activeMatchesMetata);
    _dorvikClient->UpdateAndForceSendStatus();
}

// Validates and converts the whole request before the host is asked for anything, so a refusal
// leaves no half-made match. Exceptions from the helpers and the configuration lookups become
// refusals with their text as the reason.
protos::CreateMatchResponse ServerStartup::ReceivedCreateMatch(const protos::CreateMatchRequest& request) {
    Logger::LogInfo("{0}", request.ShortDebugString());
    protos::CreateMatchResponse response;
    response.set_success(false);
    // Works on the response declared above, whose success is still false, and returns a copy with
    // the reason filled in.
    const auto refuse = [&response, &request](const std::string& reason) {
        Logger::LogError("Match {0} refused: {1}", request.matchid(), reason);
        response.set_reason(reason);
        return response;
    };
    // Three signs of a stop are checked: a drain already acted on, one requested since the last
    // frame, and a termination the scheduler's client knows of.
    if (_draining || _drainRequested || (_dorvik != nullptr && _dorvik->IsTerminating())) return refuse("the server is draining");
    try {
        const auto& config = *_configDatabase;
        // The seats are checked before any profile is converted, so an overfull or empty match is
        // refused without building a deck.
        CheckSeats(request);
        std::vector<MatchSeat> seats;
        for (const auto& player : request.playerprofiles()) seats.push_back(CreateMatchProfile(player));
        // Sorting needs the deck powers, which CreateMatchProfile computes; that method has also
        // made sure that each selected deck exists.
        OrderSeats(seats);

        const auto& mode = config.GetGameData()->Config()->Modes().At(GameMode::Versus);
        const UniqueId trackId = ParseId(request.trackid(), "trackID");
        const UniqueId matchId = ParseId(request.matchid(), "matchID");
        const UniqueId tourId = ParseId(request.tourid(), "tourID");
        const auto track = config.Tracks().Find(trackId);
        if (!track) throw std::invalid_argument("no track " + trackId.ToString());
        if (track->IsSinglePlayer()) throw std::invalid_argument("track " + trackId.ToString() + " is for one car only");
        const auto tour = config.Tours().Find(tourId);
        if (!tour || !tour->Config()) throw std::invalid_argument("no tour " + tourId.ToString());
        const auto& tracks = tour->Config()->Tracks();
        // The lap count belongs to the tour's entry for the track, not to the track, so a track
        // the tour does not list cannot be raced.
        const auto entry = std::find_if(tracks.begin(), tracks.end(), [&](const auto& t) { return t.TrackId() == trackId; });
        if (entry == tracks.end())
            throw std::invalid_argument("tour " + tourId.ToString() + " has no entry for track " + trackId.ToString());

        MatchRequest match;
        match.MatchId = matchId;
        match.Track = track;
        match.Config = MatchConfig(GameMode::Versus, entry->Laps(), mode.GetAbilityConfig(), matchId, tourId);
        match.Seats = std::move(seats);
        // The fee is charged when the host reports the start, not here, so a created match that
        // never starts costs nothing through this path. Both callbacks capture `this`, which owns
        // the host.
        match.MatchWillStart = [this](const MatchStartRecord& record) { ChargeFee(record); };
        match.MatchEnded = [this](const MatchEndRecord& record) { ReportEnd(record); };
        switch (_gameplayServer->CreateMatch(std::move(match))) {
            case MatchCreation::Created: response.set_success(true); break;
            case MatchCreation::DuplicateMatchId:
                // A repeated call for a live match (the metagame server's retry) must not hear that it failed.
                Logger::LogError("Match {0} already exists", matchId.ToString());
                response.set_success(true);
                break;
            case MatchCreation::NoRoom: return refuse("no room for another match");
        }
    } catch (const std::exception& error) {
        return refuse(error.what());
    }
    return response;
}

void ServerStartup::CheckSeats(const protos::CreateMatchRequest& request) {
    const auto& players = request.playerprofiles();
    if (players.empty()) throw std::invalid_argument("the match has no players");
    if (static_cast<std::size_t>(players.size()) > MaxSeatsPerMatch) {
        throw std::invalid_argument(std::to_string(players.size()) + " players; a match seats at most " + std::to_string(MaxSeatsPerMatch));
    }
    std::set<std::string> publicIds;
    for (const auto& player : players) {
        // The insertion fails for an id text already seen, which reveals a player listed twice.
        if (!publicIds.insert(player.publicid()).second) throw std::invalid_argument("public id " + player.publicid() + " holds two seats");
        // A bot's thrust and brake limits are its difficulty: anything outside [0, 1] makes a car the race cannot simulate.
        const float difficulty = player.difficultyfactor();
        // The finite check is needed beside the bounds: a NaN compares false with both of them and
        // would pass.
        if (!std::isfinite(difficulty) || difficulty < 0.0f || difficulty > 1.0f) {
            throw std::invalid_argument("the bot difficulty " + std::to_string(difficulty) + " of " + player.publicid() +
                                        " is not within [0, 1]");
        }
    }
}

// Powers 300, 120, 300 come out as 120, then the two 300s in their request order. Each
// SelectedDeck must be a valid index, or `at` throws.
void ServerStartup::OrderSeats(std::vector<MatchSeat>& seats) {
    std::stable_sort(seats.begin(), seats.end(), [](const MatchSeat& a, const MatchSeat& b) {
        return a.Decks.at(static_cast<std::size_t>(a.SelectedDeck)).Power < b.Decks.at(static_cast<std::size_t>(b.SelectedDeck)).Power;
    });
}

// Converts one player of the request, throwing on the first value that does not fit the
// configuration. The power of each deck is computed here from its items and levels rather than
// taken from the request.
MatchSeat ServerStartup::CreateMatchProfile(const protos::PlayerProfile& player) const {
    const auto& config = *_configDatabase;
    std::vector<AbilityData::Item> abilities;
    std::vector<UniqueId> abilityIds;
    // The abilities are the first three in the configuration's order, at level 0, and the same for
    // each deck; the request has no say in them.
    for (const auto& [id, ability] : config.Abilities()) {
        if (abilityIds.size() == 3) break;
        abilityIds.push_back(id);
        abilities.emplace_back(ability, 0);
    }
    MatchSeat seat;
    for (const auto& deck : player.decks()) {
        MatchSeatDeck converted;
        const std::array<const protos::Car*, MatchSeatDeck::SlotCount> slots{&deck.car(),           &deck.engine(),  &deck.intake(),
                                                                             &deck.brakingsystem(), &deck.gearbox(), &deck.steeringsystem(),
                                                                             &deck.suspension()};
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            converted.ItemIds[slot] = ParseId(slots[slot]->itemid(), "itemId");
            // Checked before the `At` lookups further down, so these can rely on each item being
            // present in its slot's table.
            if (!IsKnownItem(config, slot, converted.ItemIds[slot])) {
                throw std::invalid_argument("the deck of " + player.publicid() + " holds " + converted.ItemIds[slot].ToString() +
                                            ", which is no " + SlotNames[slot] + " of the configuration");
            }
            for (const auto& [key, level] : slots[slot]->metadata().parts()) {
                const auto part = TryParseEnum<CarPartIdentifier>(key);
                if (!part) throw std::invalid_argument("Failed to parse carPart");
                converted.PartLevels[slot][*part] = level;
            }
        }
        // The master level is demanded of the car, slot 0, alone; the other slots may come without
        // one.
        const auto master = converted.PartLevels[0].find(CarPartIdentifier::master);
        if (master == converted.PartLevels[0].end())
            throw std::invalid_argument("the car " + converted.ItemIds[0].ToString() + " has no master level");
        converted.Abilities = abilityIds;
        PlayerDeck::SlotLevels levels;
        for (std::size_t slot = 0; slot < levels.size(); ++slot) {
            for (const auto& [part, level] : converted.PartLevels[slot]) levels[slot].TryAdd(part, level);
        }
        // The deck is built for its power, which OrderSeats sorts by; the built object itself is
        // not kept.
        const auto built =
            PlayerDeck::Build(config.Cars().At(converted.ItemIds[0]), config.CarEngines().At(converted.ItemIds[1]),
                              config.CarIntakes().At(converted.ItemIds[2]), config.CarBrakingSystems().At(converted.ItemIds[3]),
                              config.CarGearboxes().At(converted.ItemIds[4]), config.CarSteeringSystems().At(converted.ItemIds[5]),
                              config.CarSuspensions().At(converted.ItemIds[6]), abilities, levels);
        converted.Power = built->Power;
        seat.Decks.push_back(std::move(converted));
    }
    seat.PublicId = ParseId(player.publicid(), "publicID");
    seat.IsBot = player.isbot();
    seat.PlayerName = player.name();
    seat.SelectedDeck = player.selecteddeck();
    // With two decks, 0 and 1 pass while -1 and 2 throw. A player without decks fails here
    // whatever the selection, since no index is below a size of 0.
    if (seat.SelectedDeck < 0 || static_cast<std::size_t>(seat.SelectedDeck) >= seat.Decks.size()) {
        throw std::invalid_argument("the selected deck " + std::to_string(seat.SelectedDeck) + " of " + player.publicid() +
                                    " does not exist");
    }
    seat.FlagId = ParseId(player.flagid(), "flagID");
    seat.ProfileImageId = ParseId(player.profileimageid(), "profileImageID");
    seat.Trophies = player.trophies();
    seat.BotDifficulty = player.difficultyfactor();
    return seat;
}

// Bots are listed too, marked as such, so telling them apart is left to the receiver.
void ServerStartup::ChargeFee(const MatchStartRecord& record) {
    protos::ChargeMatchFeeRequest request;
    request.set_tourid(record.TourId.ToString());
    for (const auto& player : record.Players) {
        auto* charged = request.add_players();
        charged->set_publicid(player.PublicId.ToString());
        charged->set_isbot(player.IsBot);
    }
    if (_remoteClient) _remoteClient->ChargeMatchFee(request);
}

void ServerStartup::ReportEnd(const MatchEndRecord& record) {
    // The cluster's end report has no field for it, so an abort is told in the log.
    Logger::LogInfo("Match {0} {1} with {2} players; reporting the result", record.MatchId.ToString(),
                    std::string(record.Aborted ? "aborted" : "finished"), record.Players.size());
    protos::EndMatchRequest request;
    request.set_tourid(record.TourId.ToString());
    request.set_matchid(record.MatchId.ToString());
    for (const auto& player : record.Players) {
        auto* result = request.add_players();
        result->set_playerid(player.PublicId.ToString());
        result->set_position(player.Position);
        result->set_isbot(player.IsBot);
        for (const float lapTime : player.LapTimes) result->add_laptimes(lapTime);
    }
    // An aborted match is sent like a finished one. The scheduler update follows the report.
    if (_remoteClient) _remoteClient->MatchEnd(request);
    ForceUpdateDorvik();
}

}  // namespace torvane
