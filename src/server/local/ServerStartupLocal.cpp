/*
 * Runs a match server by itself, with neither cluster nor scheduler. Run parses the arguments,
 * loads the built-in configuration and drives the frames until it is told to stop. The server
 * fills its own test match with one player's seat and bots, and when that match ends a countdown
 * in RunFrame creates the next one.
 */
#include "server/local/ServerStartupLocal.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <thread>

#include "foundation/core/Logger.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/netlib/NetLibRuntime.h"
#include "race/PlayerDeck.h"
#include "simulation/track/TrackComponents.h"

namespace torvane {

namespace {

// Compares without regard to letter case. The sizes are compared first because std::equal reads as
// many characters from the second text as the first one has.
bool Equal(const std::string& a, const char* b) {
    const std::string_view other(b);
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Takes the first occurrence of the name that has a value after it. On a bad number such as "12x"
// it sets `error` and still returns a value, so the caller must look at `error` before using the
// result.
std::optional<int> ReadInt(const std::vector<std::string>& arguments, const char* name, std::string& error) {
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (!Equal(arguments[i], name)) continue;
        const std::string& text = arguments[i + 1];
        int value = 0;
        const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (code != std::errc() || end != text.data() + text.size()) error = std::string(name) + " takes a number, not \"" + text + "\"";
        return value;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ServerStartupLocal::Options> ServerStartupLocal::Parse(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    if (const auto port = ReadInt(arguments, "-port", error)) options.port = *port;
    options.players = ReadInt(arguments, "-players", error);
    // The loop does not stop at a match, so the last "-track" wins, whereas the first "-port" or
    // "-players" counts.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (Equal(arguments[i], "-track")) options.trackId = arguments[i + 1];
    }
    // Leaves before the range checks, which would otherwise replace "takes a number" with a
    // complaint about the leftover value 0.
    if (!error.empty()) return std::nullopt;
    if (options.port < 0 || options.port > 65535) error = "-port takes a port from 0 to 65535";
    if (options.players && (*options.players < 1 || *options.players > static_cast<int>(MatchHost::SeatsPerMatch))) {
        error = "-players takes a count from 1 to " + std::to_string(MatchHost::SeatsPerMatch);
    }
    // Once this has passed, Start and RunFrame can parse the track id again without checking it.
    if (UniqueId parsed; !UniqueId::TryParse(options.trackId, parsed)) error = "-track takes a track id, not \"" + options.trackId + "\"";
    if (!error.empty()) return std::nullopt;
    return options;
}

// Returns 2 for bad arguments, 1 when the configuration or the server fails to come up, and 0
// after a requested stop.
int ServerStartupLocal::Run(const std::vector<std::string>& arguments, const std::function<bool()>& stopRequested) {
    std::string error;
    const auto options = Parse(arguments, error);
    if (!options) {
        Logger::LogError("[ServerStartupLocal] {0}", error);
        return 2;
    }
    TrackComponents::Register();
    std::shared_ptr<ConfigDatabase> config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    // The load has to be complete on return, since no frame loop runs yet that could carry it on.
    // The game data is checked here because Start dereferences it unchecked.
    if (!config || !config->LoadLocal().IsCompletedSuccessfully() || !config->GetGameData() || !config->GetGameData()->Config()) {
        Logger::LogError("[ServerStartupLocal] The built-in configuration could not be loaded");
        return 1;
    }
    ServerStartupLocal server(config, *options);
    if (!server.Start(error)) {
        Logger::LogError("[ServerStartupLocal] {0}", error);
        return 1;
    }
    constexpr auto FramePeriod = std::chrono::milliseconds(20);
    auto nextFrame = std::chrono::steady_clock::now();
    while (!stopRequested()) {
        platform::netlib::NetLibRuntime::Pump();
        server.RunFrame(0.02);
        // The deadline moves by a fixed period instead of restarting from now, so delays do not
        // add up: if the first frame lasts 26 ms, the second still aims at 40 ms.
        nextFrame += FramePeriod;
        std::this_thread::sleep_until(nextFrame);
    }
    server.Stop();
    return 0;
}

// The pointer is copied into _configDatabase and then moved into _host, so _host must be declared
// after _configDatabase.
ServerStartupLocal::ServerStartupLocal(std::shared_ptr<const ConfigDatabase> configDatabase, Options options)
    : _configDatabase(configDatabase), _options(std::move(options)), _host(std::move(configDatabase)) {
    _physicsStep = platform::engine::MainLoop::physicsStep().Subscribe([this] { _host.FixedStep(); });
}

// The step handler uses _host, so it is removed before the host is stopped and destroyed.
ServerStartupLocal::~ServerStartupLocal() {
    platform::engine::MainLoop::physicsStep().Unsubscribe(_physicsStep);
    Stop();
}

bool ServerStartupLocal::Start(std::string& error) {
    const auto& modes = _configDatabase->GetGameData()->Config()->Modes();
    // The player count of the Versus mode is the default, and "-players" overrides it.
    if (const GameData::GameModeInfo* versus = modes.Find(GameMode::Versus)) _players = versus->MaxPlayers();
    if (_options.players) _players = *_options.players;
    if (!_host.Initialize(_options.port, error)) return false;
    Logger::LogInfo("[ServerStartupLocal] Listening on port {0} with matches of {1} players", _host.Port(), _players);
    if (_options.autoCreateMatch && !CreateMatch(UniqueId::Parse(MatchId), UniqueId::Parse(_options.trackId))) {
        error = "the test match on track " + _options.trackId + " could not be created";
        return false;
    }
    return true;
}

// Builds the match from the first tour in the configuration and one test deck shared by all seats.
// Returns false, with a logged reason where the configuration lacks something, if the host does
// not report a new match.
bool ServerStartupLocal::CreateMatch(const UniqueId& matchId, const UniqueId& trackId) {
    const ConfigDatabase& config = *_configDatabase;
    const auto track = config.Tracks().Find(trackId);
    const auto tourEntry = config.Tours().begin();
    if (!track || tourEntry == config.Tours().end() || !tourEntry->second->Config()) {
        Logger::LogError("[ServerStartupLocal] No track {0} or no tour in the configuration", trackId);
        return false;
    }
    const auto& tour = *tourEntry->second;
    const auto& tracks = tour.Config()->Tracks();
    const auto laps = std::find_if(tracks.begin(), tracks.end(), [&](const auto& entry) { return entry.TrackId() == trackId; });
    if (laps == tracks.end()) {
        Logger::LogError("[ServerStartupLocal] The first tour has no entry for track {0}", trackId);
        return false;
    }
    MatchSeatDeck deck;
    for (std::size_t slot = 0; slot < MatchSeatDeck::SlotCount; ++slot) {
        deck.ItemIds[slot] = UniqueId::Parse(PartIds[slot]);
        deck.PartLevels[slot][CarPartIdentifier::master] = 0;
    }
    std::vector<AbilityData::Item> abilities;
    for (const auto& [id, ability] : config.Abilities()) {
        if (deck.Abilities.size() == static_cast<std::size_t>(MatchProfile::MaxAbilities)) break;
        deck.Abilities.push_back(id);
        abilities.emplace_back(ability, 0);
    }
    const auto car = config.Cars().Find(deck.ItemIds[0]);
    const auto engine = config.CarEngines().Find(deck.ItemIds[1]);
    const auto intake = config.CarIntakes().Find(deck.ItemIds[2]);
    const auto braking = config.CarBrakingSystems().Find(deck.ItemIds[3]);
    const auto gearbox = config.CarGearboxes().Find(deck.ItemIds[4]);
    const auto steering = config.CarSteeringSystems().Find(deck.ItemIds[5]);
    const auto suspension = config.CarSuspensions().Find(deck.ItemIds[6]);
    // Looking the parts up with Find lets a missing one end in a logged refusal before Build needs
    // all seven.
    if (!car || !engine || !intake || !braking || !gearbox || !steering || !suspension) {
        Logger::LogError("[ServerStartupLocal] The configuration lacks a part of the test deck");
        return false;
    }
    PlayerDeck::SlotLevels levels;
    for (std::size_t slot = 0; slot < levels.size(); ++slot) levels[slot].TryAdd(CarPartIdentifier::master, 0);
    deck.Power = PlayerDeck::Build(car, engine, intake, braking, gearbox, steering, suspension, std::move(abilities), levels)->Power;
    MatchRequest request;
    request.MatchId = matchId;
    request.Track = track;
    const auto& versus = config.GetGameData()->Config()->Modes().At(GameMode::Versus);
    request.Config = MatchConfig(GameMode::Versus, laps->Laps(), versus.GetAbilityConfig(), matchId, tour.GetUniqueId());
    // Seat 0 is the player with the fixed id and the rest are bots with generated ids: three
    // players give "Player", "Bot1" and "Bot2".
    for (int i = 0; i < _players; ++i) {
        MatchSeat seat;
        seat.PublicId = i == 0 ? UniqueId::Parse(PersonId) : UniqueId::Generate();
        seat.IsBot = i > 0;
        seat.PlayerName = i == 0 ? "Player" : "Bot" + std::to_string(i);
        seat.BotDifficulty = 1.0f;
        if (auto flag = config.RandomFlag()) seat.FlagId = flag->GetUniqueId();
        if (auto image = config.RandomProfileImage()) seat.ProfileImageId = image->GetUniqueId();
        seat.Decks.push_back(deck);
        request.Seats.push_back(std::move(seat));
    }
    // Starts the countdown and nothing else; the next match is created from RunFrame, outside the
    // host's callback.
    request.MatchEnded = [this](const MatchEndRecord&) {
        if (_options.autoCreateMatch) _nextMatchIn = NextMatchDelay;
    };
    return _host.CreateMatch(std::move(request)) == MatchCreation::Created;
}

void ServerStartupLocal::RunFrame(double deltaTime) {
    platform::engine::MainLoop::RunFrame(deltaTime);
    _host.Update();
    if (_nextMatchIn) {
        *_nextMatchIn -= deltaTime;
        if (*_nextMatchIn <= 0.0) {
            // Cleared before the creation, so a failed attempt is not repeated in each following
            // frame.
            _nextMatchIn.reset();
            CreateMatch(UniqueId::Parse(MatchId), UniqueId::Parse(_options.trackId));
        }
    }
}

void ServerStartupLocal::Stop() { _host.Stop(); }

}  // namespace torvane
