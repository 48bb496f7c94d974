/*
 * One race is run here from the first join to its end record. A person who joins gets a car at
 * once but receives match messages only after reporting ready; bots take the seats left empty.
 * Update starts the countdown when every seat is filled and ready, and aborts a match that nobody
 * joins. SendGameState broadcasts the controller's state and also notices the end, raises the end
 * event and then releases the controller, in that order. _clients holds people under their
 * connection id and bots under keys of their own, and _released turns away later updates, inputs
 * and abilities.
 */
#include "server/match/RaceMatchServer.h"

#include <algorithm>

#include "driving/bots/BotBehaviourConfig.h"
#include "foundation/core/Logger.h"
#include "net/clock/NetTime.h"
#include "net/messages/GameplayMsg.h"
#include "net/messages/RaceDeck.h"
#include "platform/engine/core/Time.h"
#include "race/GameControllerFactory.h"
#include "race/PlayerDeck.h"
#include "simulation/WireChecks.h"
#include "simulation/car/ICar.h"
#include "simulation/car/NetworkClock.h"

namespace torvane {

using platform::engine::Routine;
using platform::engine::WaitForSeconds;

namespace {

// What a client reads of a car's standing, all finite: a client drops a whole game state that holds one value that is not.
bool IsSendable(const RaceCarState& record) {
    using WireChecks::AllFinite;
    if (!AllFinite(record.lapTime, record.lastLapTime, record.raceProgress, record.Energy)) return false;
    if (!std::all_of(record.AbilitiesCooldown.begin(), record.AbilitiesCooldown.end(), [](float c) { return WireChecks::IsFinite(c); }))
        return false;
    // A record without a car state is judged by its own numbers alone.
    if (!record.state) return true;
    const CarState& car = *record.state;
    const PhysicsStatsFactor& factor = *car.StatsFactor;
    return AllFinite(car.Position, car.Velocity, car.EulerAngles, car.AngularVelocity, car.SteeringAngle, car.Latency, car.Thrust,
                     car.BreakIntensity, car.RubberBandFactor, car.SlipStreamingFactor, car.Timestamp, factor.UTopSpeed(),
                     factor.UAirDragCoeff(), factor.UBreakConstant(), factor.UDynamicFriction(), factor.UStaticFrictionThreshold());
}

}  // namespace

// Collects the race's settings from the configuration and sets up the controller with them. The
// clock start is taken here, so match time counts from construction, not from the countdown or the
// race start.
RaceMatchServer::RaceMatchServer(UniqueId matchId, std::shared_ptr<const TrackData> track,
                                 std::vector<std::shared_ptr<MatchProfile>> authorizedPlayers, MatchConfig config,
                                 std::shared_ptr<ILayerAssigner> layerAssigner, std::shared_ptr<const ConfigDatabase> configDatabase)
    : _track(std::move(track)),
      _matchId(matchId),
      _authorizedPlayers(std::move(authorizedPlayers)),
      _configDatabase(std::move(configDatabase)),
      _config(std::move(config)),
      _clockStart(NetTime::LocalSeconds()) {
    GameData::SlipStreamingConfig slipStreaming;
    const auto& gameData = _configDatabase->GetGameData();
    const auto& gameConfig = gameData ? gameData->Config() : nullptr;
    // Each link of the chain may be null; a missing mode or slipstream entry leaves the default
    // configuration and logs an error instead of failing the match.
    if (const GameData::GameModeInfo* mode = gameConfig ? gameConfig->Modes().Find(_config.GameMode) : nullptr;
        mode && mode->GetSlipStreamingConfig()) {
        slipStreaming = *mode->GetSlipStreamingConfig();
    } else {
        Logger::LogError("[RaceMatchServer] The game data has no mode {0}; match {1} runs without slipstream",
                         static_cast<int>(_config.GameMode), _matchId);
    }
    // A copy for this match: the tour's values are written into it below, and writing them into
    // the database's object would change other matches.
    auto rubberBand = std::make_shared<RubberBand>(_configDatabase->GetRubberBand() ? *_configDatabase->GetRubberBand() : RubberBand());
    if (const auto tour = _configDatabase->Tours().Find(_config.TourId); tour && tour->Config()) {
        rubberBand->SetData(tour->Config()->RubberBand());
    }
    AGameController* controller = GameControllerFactory::Create(_config.GameMode, _config.MatchId, true);
    _gameController = controller;
    controller->Setup(_track, _config, rubberBand, true, true, layerAssigner, slipStreaming);
    // The callback captures this object, so Cleanup has to clear it before the controller is let
    // go.
    controller->OnAbilityFinished([this](std::int16_t netId) { DestroyAbility(netId); });
}

RaceMatchServer::~RaceMatchServer() { Cleanup(); }

// Reached both from the end of the race and from the destructor; the flag makes the second call do
// nothing.
void RaceMatchServer::Cleanup() {
    if (_released) return;
    _released = true;
    if (AGameController* controller = _gameController.Get()) {
        controller->OnAbilityFinished({});
        controller->Release();
    }
}

// Once the controller is released there is no state to read, so the answer comes from _aborted,
// and callers still see a race that is over.
RaceState::State RaceMatchServer::CurrentRaceState() const {
    const AGameController* controller = _gameController.Get();
    if (controller == nullptr || _released) return _aborted ? RaceState::State::Aborted : RaceState::State::Finished;
    return controller->CurrentState()->CurrentState();
}

// An authorised player may join only while the race is Ready or Waiting and the id holds no seat.
// Someone who left in that time can therefore come back, but a second connection for a seated id
// is refused.
bool RaceMatchServer::CanConnect(const UniqueId& publicId) const {
    const bool authorised = std::any_of(_authorizedPlayers.begin(), _authorizedPlayers.end(),
                                        [&](const auto& profile) { return profile->PublicId == publicId; });
    const RaceState::State state = CurrentRaceState();
    const bool open = state == RaceState::State::Ready || state == RaceState::State::Waiting;
    return authorised && open && !IsConnected(publicId);
}

void RaceMatchServer::CancelMatch(std::function<void()> cancelCallback) {
    if (cancelCallback) cancelCallback();
}

bool RaceMatchServer::TryGetPlayerId(std::int32_t connectionId, UniqueId& playerId) const {
    const auto found = _clients.find(connectionId);
    if (found == _clients.end()) {
        playerId = UniqueId();
        return false;
    }
    playerId = found->second.Profile->PublicId;
    return true;
}

RaceMatchServer::Client* RaceMatchServer::Find(std::int32_t connectionId) {
    const auto found = _clients.find(connectionId);
    return found == _clients.end() ? nullptr : &found->second;
}

bool RaceMatchServer::IsConnected(const UniqueId& publicId) const {
    return std::any_of(_clients.begin(), _clients.end(), [&](const auto& entry) { return entry.second.Profile->PublicId == publicId; });
}

// _clients is keyed by connection, so a car's id has to be searched for; an id that no client
// holds gives a default UniqueId.
UniqueId RaceMatchServer::PublicIdFromClientId(std::int16_t clientId) const {
    for (const auto& [key, client] : _clients) {
        if (client.ClientId == clientId) return client.Profile->PublicId;
    }
    return UniqueId();
}

void RaceMatchServer::ReceivedJoinMatchRequest(const std::shared_ptr<INetworkConnection>& connection, const UniqueId& publicId) {
    if (!CanConnect(publicId)) {
        Logger::LogError("[RaceMatchServer] Join of {0} to match {1} refused", publicId, _matchId);
        return;
    }
    // CanConnect has already found this id in the list, so the result can be dereferenced without
    // a check.
    const auto profile = std::find_if(_authorizedPlayers.begin(), _authorizedPlayers.end(),
                                      [&](const auto& candidate) { return candidate->PublicId == publicId; });
    Client client;
    client.Connection = connection;
    client.ClientId = NextNetId();
    client.Profile = *profile;
    Joined(std::move(client), connection->connectionId());
}

// The common path for people and bots. The deck is built before the seat is taken, so a refused
// deck leaves neither a client nor a car behind; a person is then disconnected, while a bot has no
// connection to close.
void RaceMatchServer::Joined(Client client, std::int32_t key) {
    std::string error;
    auto deck = BuildSelectedRaceDeck(*client.Profile, *_configDatabase, error);
    if (!deck) {
        Logger::LogError("[RaceMatchServer] The deck of {0} is refused in match {1}: {2}", client.Profile->PublicId, _matchId, error);
        if (client.Connection) client.Connection->Disconnect();
        return;
    }
    // A key already in use keeps its present holder, and the newcomer gets no car.
    auto [entry, inserted] = _clients.emplace(key, std::move(client));
    if (!inserted) {
        Logger::LogError("[RaceMatchServer] Key {0} is already taken in match {1}", key, _matchId);
        return;
    }
    SpawnCar(entry->second, std::move(deck));
    PostJoinActions();
}

void RaceMatchServer::SpawnCar(Client& client, std::shared_ptr<const PlayerDeck> deck) {
    MatchProfile& profile = *client.Profile;
    // The random choice is written into the profile shared with _authorizedPlayers, so a player
    // who leaves and joins again keeps the same flag and image.
    if (profile.FlagId == UniqueId()) {
        if (auto flag = _configDatabase->RandomFlag()) profile.FlagId = flag->GetUniqueId();
    }
    if (profile.ProfileImageId == UniqueId()) {
        if (auto image = _configDatabase->RandomProfileImage()) profile.ProfileImageId = image->GetUniqueId();
    }
    // The start place is the profile's position in the authorised list, not the order of joining:
    // the third player listed gets slot 2 even when first to arrive.
    const auto slot = std::find(_authorizedPlayers.begin(), _authorizedPlayers.end(), client.Profile);
    const int spawnSlot = static_cast<int>(slot - _authorizedPlayers.begin());
    AGameController* controller = _gameController.Get();
    if (client.Bot) {
        controller->AddBotCar(client.ClientId, profile.PublicId, profile.PlayerName, profile.FlagId, profile.ProfileImageId, deck,
                              BotBehaviourConfig::Lerp(profile.BotDifficulty), spawnSlot);
    } else {
        controller->AddCar(client.ClientId, profile.PublicId, profile.PlayerName, profile.FlagId, profile.ProfileImageId, deck, spawnSlot);
    }
    client.SpawnSlot = spawnSlot;
    JoinedMatchMessage joined;
    joined.ClientId = client.ClientId;
    joined.Profile = client.Profile;
    joined.SpawnSlot = spawnSlot;
    // A person who has just joined is not ready yet and misses this message; ReceivedReadyForMatch
    // sends the whole list later.
    SendAllReady(GameplayMsg::JoinedMatch, joined);
}

void RaceMatchServer::PostJoinActions() {
    // A rejoin while waiting fills the seats a second time; the fee was already charged.
    if (!_startRaised && CurrentRaceState() == RaceState::State::Waiting && _clients.size() == _authorizedPlayers.size()) {
        // Set before the event is raised, so a later refill of the seats cannot raise it again.
        _startRaised = true;
        RaceStartState start;
        start.mode = _config.GameMode;
        start.tour = _config.TourId;
        start.matchId = _config.MatchId;
        for (const auto& [key, client] : _clients) start.players.push_back({client.Profile->PublicId, client.Bot});
        _onMatchWillStart.Invoke(start);
    }
    // The first client brings in the bots that were seated from the outset. Each BotJoin comes
    // back to this method through Joined, but with two or more clients, so this block is not
    // entered again. With one person and three bots the count goes 1, 2, 3, 4, and the innermost
    // call is the one that finds the match full.
    if (_clients.size() == 1) {
        for (const auto& profile : _authorizedPlayers) {
            if (profile->IsBot && !IsConnected(profile->PublicId)) BotJoin(profile);
        }
    }
    // The nested calls may already have started the timer; the check keeps it to one routine per
    // match.
    if (!_botTimer) {
        if (AGameController* controller = _gameController.Get()) _botTimer = controller->StartRoutine(StartTimerToBot());
    }
}

std::int32_t RaceMatchServer::FreeBotKey() const {
    // The client count alone is not unique once somebody has left. One person and three bots give
    // the bots base+1, base+2 and base+3; when the person leaves, the count is 3, base+3 is taken,
    // and the next bot gets base+4.
    auto key = static_cast<std::int32_t>(_clients.size()) + BotKeyBase;
    while (_clients.contains(key)) ++key;
    return key;
}

void RaceMatchServer::BotJoin(const std::shared_ptr<MatchProfile>& profile) {
    Client client;
    client.ClientId = NextNetId();
    // Nobody will report ready for a bot, so it is ready from the start; otherwise CheckStart
    // would wait for it forever. SendToReady skips it because it has no connection.
    client.Ready = true;
    client.Bot = true;
    client.Profile = profile;
    Joined(std::move(client), FreeBotKey());
}

// Gives people BotWaitTime to arrive, then hands the seats still empty to bots one after another.
Routine RaceMatchServer::StartTimerToBot() {
    co_await WaitForSeconds(BotWaitTime);
    if (_clients.size() >= _authorizedPlayers.size()) co_return;
    // The routine is suspended inside the loop, so it walks its own copy of the list.
    const auto profiles = _authorizedPlayers;
    for (const auto& profile : profiles) {
        // Asked anew after each pause, so a person who arrived in the meantime keeps the seat.
        // Once a bot has taken it, CanConnect refuses that id as already connected.
        if (!IsConnected(profile->PublicId)) {
            profile->IsBot = true;
            BotJoin(profile);
        }
        co_await WaitForSeconds(BotJoinInterval);
    }
}

void RaceMatchServer::ReceivedReadyForMatch(const std::shared_ptr<INetworkConnection>& connection) {
    Client* client = Find(connection->connectionId());
    if (client == nullptr) {
        connection->Disconnect();
        return;
    }
    // A repeated ready message is ignored, so the list of players is sent once per connection.
    if (client->Ready) return;
    client->Ready = true;
    // Earlier join messages went only to clients that were ready by then, so the newcomer now gets
    // every seat, its own included.
    for (const auto& [key, other] : _clients) {
        JoinedMatchMessage joined;
        joined.ClientId = other.ClientId;
        joined.Profile = other.Profile;
        joined.SpawnSlot = other.SpawnSlot;
        connection->Send(GameplayMsg::JoinedMatch, joined);
    }
}

void RaceMatchServer::Update() {
    if (_released) return;
    CheckStart();
    CheckAbandon();
}

// Acts only while the race is Waiting with all seats filled and every client ready, so one person
// still loading holds up the countdown.
void RaceMatchServer::CheckStart() {
    if (CurrentRaceState() != RaceState::State::Waiting || _clients.size() != _authorizedPlayers.size()) return;
    if (!std::all_of(_clients.begin(), _clients.end(), [](const auto& entry) { return entry.second.Ready; })) return;
    AGameController* controller = _gameController.Get();
    controller->StartCountDownServer(
        [this] {
            // Looked up again when the countdown ends, because the controller may have been
            // released by then.
            if (AGameController* game = _gameController.Get()) game->StartRace();
        },
        MatchConfig::TotalCountdownTime);
    // All seats are filled, so no bot needs to be added any more.
    if (_botTimer) controller->StopRoutine(*_botTimer);
    CountdownMessage countdown;
    // Clients get a moment on the match clock, not a duration: a countdown sent at match time 12.5
    // names 12.5 plus the countdown's length.
    countdown.StartTime = MatchConfig::TotalCountdownTime + MatchTime();
    SendAllReady(GameplayMsg::StartCountDown, countdown);
}

// Covers the match that has no clients while still Ready. A join pauses the timer without
// refilling it. The abort only changes the race's state; CheckMatchEnd turns that into the
// reported end.
void RaceMatchServer::CheckAbandon() {
    if (_finished || !_clients.empty() || CurrentRaceState() != RaceState::State::Ready) return;
    _abortTimer -= platform::engine::Time::fixedDeltaTime();
    if (_abortTimer <= 0.0f) _gameController.Get()->AbortRace();
}

// True for one call only, the first that sees the race finished or aborted, so the end is
// announced once.
bool RaceMatchServer::CheckMatchEnd() {
    if (_finished) return false;
    const RaceState::State state = CurrentRaceState();
    if (state == RaceState::State::Finished || state == RaceState::State::Aborted) {
        _finished = true;
        _aborted = state == RaceState::State::Aborted;
        return true;
    }
    // A race still Ready is left to CheckAbandon, which allows time for the first join.
    if (state == RaceState::State::Ready) return false;
    const bool anyPerson = std::any_of(_clients.begin(), _clients.end(), [](const auto& entry) { return !entry.second.Bot; });
    // With only bots left the race is aborted, yet this call still answers false; a later call
    // sees the aborted state and reports the end.
    if (!anyPerson) _gameController.Get()->AbortRace();
    return false;
}

void RaceMatchServer::SendGameState() {
    if (_released || _finished) return;
    AGameController* controller = _gameController.Get();
    if (controller == nullptr) return;
    // Must come before the message is built, since one bad car would make clients drop the state
    // of all the others.
    RemoveUnsendableCars(*controller);
    GameStateMessage message(controller->CurrentState());
    if (!CheckMatchEnd()) {
        SendUnreliableAllReady(GameplayMsg::GameState, message);
        return;
    }
    // The last state goes out reliably because no further one follows to make up for a lost
    // packet.
    SendAllReady(GameplayMsg::GameState, message);
    // The result is read from the controller's state, so it has to be built before Cleanup
    // releases the controller.
    const RaceEndState end = BuildEndState(*controller->CurrentState());
    _onMatchEnded.Invoke(end);
    Cleanup();
}

void RaceMatchServer::RemoveUnsendableCars(AGameController& controller) {
    const auto& cars = controller.CurrentState()->carStates;
    if (!cars) return;
    // The ids are gathered first, since removing a car during the loop would change the container
    // being walked.
    std::vector<std::int16_t> unsendable;
    for (const auto& [clientId, record] : *cars) {
        if (record && !IsSendable(*record)) unsendable.push_back(clientId);
    }
    for (const std::int16_t clientId : unsendable) {
        Logger::LogError("[RaceMatchServer] Car {0} of match {1} leaves the race: its state is not a finite number", clientId, _matchId);
        const auto holder =
            std::find_if(_clients.begin(), _clients.end(), [clientId](const auto& entry) { return entry.second.ClientId == clientId; });
        // A person taken out this way stays in the result as a leaver; a bot does not.
        if (holder != _clients.end() && !holder->second.Bot) _leavers.push_back({holder->second.Profile->PublicId, false, 0, std::nullopt});
        LeftMatchMessage left;
        left.ClientId = clientId;
        SendAllReady(GameplayMsg::LeftMatch, left);
        controller.RemoveCar(clientId);
    }
}

RaceEndState RaceMatchServer::BuildEndState(const RaceState& state) const {
    RaceEndState end;
    end.matchId = _config.MatchId;
    end.tour = _config.TourId;
    end.mode = _config.GameMode;
    if (state.carStates) {
        for (const auto& [clientId, car] : *state.carStates) {
            PlayerEndState player;
            player.publicId = PublicIdFromClientId(clientId);
            player.rank = car->rank;
            player.isBot = car->isBot;
            if (state.raceEndLapTimes) {
                if (const auto* laps = state.raceEndLapTimes->Find(clientId)) player.lapTimes = *laps;
            }
            end.players.push_back(std::move(player));
        }
    }
    // Those who left paid their fee too: they stay in the result, behind every car still racing.
    for (const PlayerEndState& leaver : _leavers) {
        PlayerEndState player = leaver;
        // Ranks go on from the cars still in the race: with three cars left, the first to leave is
        // ranked 4 and the next 5.
        player.rank = static_cast<std::int32_t>(end.players.size()) + 1;
        end.players.push_back(std::move(player));
    }
    return end;
}

void RaceMatchServer::ReceivedLeaveMatch(const std::shared_ptr<INetworkConnection>& connection) {
    const auto found = _clients.find(connection->connectionId());
    if (found == _clients.end()) return;
    // Copied because the entry is erased before its data is used. Erasing it first also keeps the
    // leave message from going to the leaver and frees the seat for a new join.
    const Client client = found->second;
    _clients.erase(found);
    const RaceState::State state = CurrentRaceState();
    // Before the countdown a seat can be taken again; from then on the leaver's fee is paid.
    if (state != RaceState::State::Ready && state != RaceState::State::Waiting && !_finished) {
        _leavers.push_back({client.Profile->PublicId, false, 0, std::nullopt});
    }
    LeftMatchMessage left;
    left.ClientId = client.ClientId;
    SendAllReady(GameplayMsg::LeftMatch, left);
    if (AGameController* controller = _gameController.Get(); controller && !_released) controller->RemoveCar(client.ClientId);
}

void RaceMatchServer::ReceivedInputs(const std::shared_ptr<INetworkConnection>& connection, const NetworkMessageList<UserInput>& inputs) {
    Client* client = Find(connection->connectionId());
    if (client == nullptr || !client->Ready || _released) return;
    AGameController* controller = _gameController.Get();
    if (controller == nullptr || inputs.Count() <= 0) return;
    // The controller steps the car once per input and the car's guard bounds what each may do;
    // the batch is copied so the message stays as it arrived. The stamps are of this match's
    // clock, and so is the time the guard and the latency judge them by.
    auto buffer = inputs.Buffer();
    const NetworkClock::Scope matchClock([this] { return MatchTime(); });
    // The count is capped at what the buffer really holds: a message that claims 40 inputs but
    // carries 10 steps the car 10 times.
    controller->ServerReceiveInputs(client->ClientId, buffer.data(), std::min<int>(inputs.Count(), static_cast<int>(buffer.size())));
}

void RaceMatchServer::ReceivedEmoji(const std::shared_ptr<INetworkConnection>& connection, const EmojiMessage& emoji) {
    Client* client = Find(connection->connectionId());
    if (client == nullptr) return;
    if (emoji.EmojiId < 0 || emoji.EmojiId >= EmojiCount) {
        Logger::LogError("[RaceMatchServer] Dropped emoji {0} of client {1}: no such emoji", emoji.EmojiId, client->ClientId);
        return;
    }
    const float now = platform::engine::Time::fixedTime();
    // The time is stored only for an emoji that is relayed, so attempts made too early do not
    // lengthen the wait.
    if (client->LastEmojiTime && now - *client->LastEmojiTime < EmojiInterval) return;
    client->LastEmojiTime = now;
    // A new message is built so that the sender's id comes from the seat, not from what the client
    // wrote.
    EmojiMessage relay;
    relay.EmojiId = emoji.EmojiId;
    relay.ClientID = client->ClientId;
    SendAllReady(GameplayMsg::Emoji, relay);
}

// Only the slot index is taken from the client; owner, position, net id and time are set by the
// server. The ability is announced only after the controller has accepted it.
void RaceMatchServer::ReceivedUseAbilityMessage(const std::shared_ptr<INetworkConnection>& connection,
                                                const UseAbilityMessage& useAbility) {
    Client* client = Find(connection->connectionId());
    if (client == nullptr || _released) return;
    if (useAbility.AbilityIndex < 0 || useAbility.AbilityIndex >= MatchProfile::MaxAbilities) {
        Logger::LogError("[RaceMatchServer] Dropped ability {0} of client {1}: no such slot", useAbility.AbilityIndex, client->ClientId);
        return;
    }
    AGameController* controller = _gameController.Get();
    const std::int16_t owner = client->ClientId;
    ICar* const* car = controller && controller->AllCars() ? controller->AllCars()->Find(owner) : nullptr;
    if (car == nullptr || *car == nullptr) return;
    const Vector3 position = (*car)->transform()->position();
    // Drawn from the same source as client ids, and before the controller decides, so a refused
    // use still consumes an id.
    const std::int16_t netId = NextNetId();
    if (!controller->OnReceiveUseAbility(useAbility.AbilityIndex, netId, NetTime::Time(), owner, position)) return;
    UseAbilityMessage announce;
    announce.AbilityIndex = useAbility.AbilityIndex;
    announce.netId = netId;
    // The controller keeps the stopwatch's time; the players read this match's clock.
    announce.netTime = MatchTime();
    announce.owner = owner;
    announce.position = position;
    SendAllReady(GameplayMsg::UseAbility, announce);
}

// The start is subtracted before the cast to float, which keeps the value small and fine-grained:
// a float near 100000 moves in steps of about 0.008 seconds, one near 100 in steps below 0.00001.
float RaceMatchServer::MatchTime() const { return static_cast<float>(NetTime::LocalSeconds() - _clockStart); }

void RaceMatchServer::DestroyAbility(std::int16_t netId) {
    DestroyAbilityMessage destroy;
    destroy.netId = netId;
    SendAllReady(GameplayMsg::DestroyAbility, destroy);
}

void RaceMatchServer::SendAllReady(std::int16_t type, const IMessageBase& message) { SendToReady(type, message, true); }

void RaceMatchServer::SendUnreliableAllReady(std::int16_t type, const IMessageBase& message) { SendToReady(type, message, false); }

// Reaches ready clients that have a connection, which leaves out bots and people still loading.
void RaceMatchServer::SendToReady(std::int16_t type, const IMessageBase& message, bool reliable) {
    // Encoded for the first receiver only, where the transport lets the others take its bytes.
    INetworkConnection* encoded = nullptr;
    for (const auto& [key, client] : _clients) {
        if (!client.Ready || !client.Connection) continue;
        INetworkConnection& connection = *client.Connection;
        if (encoded != nullptr && connection.SendAgain(*encoded)) continue;
        // A connection that cannot reuse the bytes encodes the message itself and becomes the
        // source for those after it; a failed send leaves the earlier source in place.
        if (reliable ? connection.Send(type, message) : connection.SendUnreliable(type, message)) encoded = &connection;
    }
}

}  // namespace torvane
