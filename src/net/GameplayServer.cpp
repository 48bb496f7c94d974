/*
 * Runs matches behind one transport server. A connection gets a deadline when it opens, a join
 * request that passes every check binds it to a match and a seat, and its later messages are
 * routed through that binding. Update pumps the transport and closes connections whose deadline
 * has passed; FixedStep steps the matches, sends their state and removes the ended ones. A match
 * and its seats are added together and removed together, which the join code relies on. Refused
 * messages are counted per connection, and a connection that goes past the limit is closed.
 */
#include "net/GameplayServer.h"

#include <algorithm>
#include <chrono>

#include "foundation/core/Logger.h"
#include "net/clock/NetTime.h"
#include "net/messages/GameplayMsg.h"
#include "net/transport/NetworkingConfig.h"
#include "platform/engine/core/Time.h"
#include "race/layers/ServerLayerAssigner.h"

namespace torvane {

namespace {

// Seconds after which an empty server restarts its stopwatch; each match's clock starts at the
// match, so this only keeps the stopwatch's own float readings fine.
constexpr float kClockRestartSeconds = 86400.0f;

}  // namespace

GameplayServer::GameplayServer(std::shared_ptr<IServer> server, MatchServerFactory makeMatch, GameplayServerSettings settings)
    : _server(std::move(server)), _makeMatch(std::move(makeMatch)), _settings(std::move(settings)) {}

// The transport may outlive this server: nothing it calls back may reach a destroyed one.
GameplayServer::~GameplayServer() { Detach(); }

void GameplayServer::Detach() {
    _server->SetOnConnectedHandler({});
    _server->SetOnConnectErrorHandler({});
    _server->SetOnDisconnectedHandler({});
    _server->SetOnDisconnectErrorHandler({});
    _server->SetOnDataErrorHandler({});
    for (const std::int16_t id :
         {GameplayMsg::RequestJoinMatch, GameplayMsg::ReadyForMatch, GameplayMsg::Input, GameplayMsg::Emoji, GameplayMsg::UseAbility}) {
        _server->UnregisterHandler(id);
    }
}

// The origin of these seconds is arbitrary, so readings are good only for comparing with each
// other. A steady clock keeps deadlines unaffected by changes of the system time.
double GameplayServer::Now() const {
    if (_settings.clock) return _settings.clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void GameplayServer::Initialize(int port) {
    _server->Initialize();
    // The handlers are set before Listen below, so the first connection already finds them in
    // place.
    _server->SetOnConnectedHandler([this](std::shared_ptr<INetworkConnection> connection) { OnConnected(connection); });
    _server->SetOnConnectErrorHandler([](std::int32_t, std::uint8_t) {});
    _server->SetOnDisconnectErrorHandler([](std::shared_ptr<INetworkConnection>, std::uint8_t) {});
    _server->SetOnDataErrorHandler([](std::shared_ptr<INetworkConnection>, std::uint8_t) {});
    _server->SetOnDisconnectedHandler([this](std::shared_ptr<INetworkConnection> connection) { OnDisconnected(connection); });

    // Joins bypass Route, because Route needs the connection-to-match entry that a join creates.
    _server->RegisterHandler(GameplayMsg::RequestJoinMatch, [this](INetworkMessage& netMsg) { return OnJoinRequest(netMsg); });
    _server->RegisterHandler(GameplayMsg::ReadyForMatch, [this](INetworkMessage& netMsg) {
        return Route<NullMessage>(
            netMsg, "Error getting ready for match {0}. Error: {1}",
            [](IMatchServer& match, const auto& connection, const NullMessage&) { match.ReceivedReadyForMatch(connection); });
    });
    _server->RegisterHandler(GameplayMsg::Input, [this](INetworkMessage& netMsg) {
        return Route<NetworkMessageList<UserInput>>(
            netMsg, "Error receiving inputs for match {0}. Error: {1}",
            [](IMatchServer& match, const auto& connection, const NetworkMessageList<UserInput>& inputs) {
                match.ReceivedInputs(connection, inputs);
            });
    });
    _server->RegisterHandler(GameplayMsg::Emoji, [this](INetworkMessage& netMsg) {
        return Route<EmojiMessage>(
            netMsg, "Error receiving emoji for match {0}. Error: {1}",
            [](IMatchServer& match, const auto& connection, const EmojiMessage& emoji) { match.ReceivedEmoji(connection, emoji); });
    });
    _server->RegisterHandler(GameplayMsg::UseAbility, [this](INetworkMessage& netMsg) {
        // Valid slots run from 0 to MaxAbilities - 1, so -1 and MaxAbilities itself are both
        // dropped. A drop counts towards the refusal limit, and past that limit it is no longer
        // logged.
        return Route<UseAbilityMessage>(netMsg, "Error receiving ability for match {0}. Error: {1}",
                                        [this](IMatchServer& match, const auto& connection, const UseAbilityMessage& ability) {
                                            // The index picks a slot of the sender's deck: one out of range reaches no match.
                                            if (ability.AbilityIndex < 0 || ability.AbilityIndex >= MatchProfile::MaxAbilities) {
                                                if (!CountRefusal(connection)) return;
                                                _log.Error(Format("no-slot {0} {1}", connection->connectionId(), ability.AbilityIndex),
                                                           Format("[GameplayServer] Dropped ability {0} of connection {1}: no such slot.",
                                                                  ability.AbilityIndex, connection->connectionId()));
                                                return;
                                            }
                                            match.ReceivedUseAbilityMessage(connection, ability);
                                        });
    });
    // A failed Listen is logged and not reported to the caller; Initialize still goes on to set up
    // the clock.
    if (!_server->Listen(port)) Logger::LogError("[GameplayServer] Could not listen on port {0}.", port);
    NetTime::InitTimeSyncServer(*_server, [this](std::int32_t connectionId) { return ClockStartOf(connectionId); });
}

// Gives the clock start of the match this connection has joined, or nothing when it has not joined
// or the match is gone. Matches start at different stopwatch readings, so the answer depends on
// the connection.
std::optional<double> GameplayServer::ClockStartOf(std::int32_t connectionId) const {
    const auto joined = _connections.find(connectionId);
    if (joined == _connections.end()) return std::nullopt;
    const auto seats = _seats.find(joined->second);
    if (seats == _seats.end()) return std::nullopt;
    return seats->second.clockStart;
}

void GameplayServer::OnConnected(const std::shared_ptr<INetworkConnection>& connection) {
    // With the default 5 seconds, a connection opened at 100 is closed by the first Update at or
    // after 105, unless a join removes the entry before that.
    _closeAt[connection->connectionId()] = Now() + _settings.joinGraceSeconds;
}

HandlerResult GameplayServer::Refuse(const std::shared_ptr<INetworkConnection>& connection, const UniqueId& matchId,
                                     const UniqueId& publicId, std::int32_t code, const char* text, const std::string& why) {
    // Past the limit the peer gets no further answer and no log line; the code is still returned
    // to the transport.
    if (!CountRefusal(connection)) return {code, text};
    connection->Send(GameplayMsg::JoinMatchError, ConnectionErrorMessage(code, text));
    std::string line = Format("Player couldn't join match {0} with publicId {1}. Error: {2}", matchId, publicId, code);
    if (!why.empty()) line += Format(" [GameplayServer] {0}", why);
    // One line per connection and code; its repeats are counted.
    _log.Error(Format("refused {0} {1}", connection->connectionId(), code), line);
    // A connection that joined before keeps its seat; any other is closed shortly.
    if (!_connections.contains(connection->connectionId())) {
        const double closeAt = Now() + _settings.refusedGraceSeconds;
        const auto [entry, inserted] = _closeAt.try_emplace(connection->connectionId(), closeAt);
        // A refusal can bring the deadline forward but never push it back. With the defaults, a
        // connection opened at 100 has 105; a refusal at 101 makes it 102, and another at 101.5
        // would give 102.5, so 102 stays.
        if (!inserted) entry->second = std::min(entry->second, closeAt);
    }
    return {code, text};
}

// With a limit of 8, the first eight refusals return true, the ninth logs and disconnects, and
// later ones only return false. A new connection starts at zero because the map creates its entry
// on first use.
bool GameplayServer::CountRefusal(const std::shared_ptr<INetworkConnection>& connection) {
    const std::int32_t connectionId = connection->connectionId();
    int& refusals = _refusals[connectionId];
    if (++refusals <= _settings.refusalLimit) return true;
    // Tested for equality so that messages still arriving after the close do not log and
    // disconnect again.
    if (refusals == _settings.refusalLimit + 1) {
        _log.Warning("refusal-limit",
                     Format("[GameplayServer] Closing connection {0}: {1} of its messages were refused.", connectionId, refusals));
        connection->Disconnect();
    }
    return false;
}

HandlerResult GameplayServer::OnJoinRequest(INetworkMessage& netMsg) {
    const auto request = netMsg.ReadMessage<RequestJoinMatchMessage>();
    const auto connection = netMsg.conn();
    const std::int32_t connectionId = connection->connectionId();
    const UniqueId& matchId = request.MatchId;
    const UniqueId& publicId = request.PublicId;

    // One connection joins one match at a time. This refusal leaves the existing seat untouched.
    if (const auto joined = _connections.find(connectionId); joined != _connections.end()) {
        return Refuse(connection, matchId, publicId, 403, NotAllowed,
                      Format("Connection {0} has already joined match {1}.", connectionId, joined->second));
    }
    const auto found = _matches.find(matchId);
    if (found == _matches.end()) return Refuse(connection, matchId, publicId, 404, MatchNotFound, {});
    // The match was found above, so its seats exist: CreateMatch stores both and FixedStep erases
    // both. Looking this up earlier would create empty seats for any id a client sends.
    Seats& seats = _seats[matchId];
    if (std::find(seats.expected.begin(), seats.expected.end(), publicId) == seats.expected.end()) {
        return Refuse(connection, matchId, publicId, 403, NotAllowed,
                      Format("Public id {0} is not expected in match {1}.", publicId, matchId));
    }
    // A public id can hold one seat. It becomes free when OnDisconnected runs for the holder, so a
    // second connection is refused until then.
    if (const auto held = seats.held.find(publicId); held != seats.held.end()) {
        return Refuse(connection, matchId, publicId, 403, NotAllowed,
                      Format("The seat of {0} in match {1} is already held by connection {2}.", publicId, matchId, held->second));
    }
    IMatchServer& match = *found->second;
    if (!match.CanConnect(publicId)) return Refuse(connection, matchId, publicId, 403, NotAllowed, {});

    // The binding is recorded before the match hears of the player, so lookups by connection
    // already succeed during that call.
    _connections[connectionId] = matchId;
    seats.held[publicId] = connectionId;
    // Without this, Update would close the player when the join deadline passes.
    _closeAt.erase(connectionId);
    _server->SetSeated(connectionId, true);
    match.ReceivedJoinMatchRequest(connection, publicId);
    UniqueId playerId;
    // The player id is looked up by connection, so this has to follow ReceivedJoinMatchRequest.
    // PrepareMatch is the message GameplayClient treats as its acceptance.
    if (match.TryGetPlayerId(connectionId, playerId)) {
        PrepareMatchMessage prepare;
        prepare.trackId = match.Track().Id();
        prepare.ServerTime = platform::engine::Time::fixedTime();
        connection->Send(GameplayMsg::PrepareMatch, prepare);
    }
    return {200, {}};
}

// Reads the message, finds the match its connection has joined and hands both to deliver. The text
// in what serves as the log key as well as the format, so repeats of one kind of failure share a
// key.
template <typename Message>
HandlerResult GameplayServer::Route(
    INetworkMessage& netMsg, const char* what,
    const std::function<void(IMatchServer&, const std::shared_ptr<INetworkConnection>&, const Message&)>& deliver) {
    const auto message = netMsg.ReadMessage<Message>();
    const auto connection = netMsg.conn();
    const auto joined = _connections.find(connection->connectionId());
    // A connection that has not joined gets a default id, which leads to the 404 below as long as
    // no match uses that id.
    const UniqueId matchId = joined != _connections.end() ? joined->second : UniqueId();
    const auto found = _matches.find(matchId);
    if (found == _matches.end()) {
        // Inputs still in flight when a match ends land here too: logged, but not held against the sender.
        _log.Error(what, Format(what, matchId, 404));
        return {404, "Match not found"};
    }
    // The match may end and be queued for removal inside the call; it stays alive meanwhile.
    const std::shared_ptr<IMatchServer> match = found->second;
    deliver(*match, connection, message);
    return {200, {}};
}

void GameplayServer::OnDisconnected(const std::shared_ptr<INetworkConnection>& connection) {
    const std::int32_t connectionId = connection->connectionId();
    // Deadline and refusal count go first, whether or not the connection had joined, so a later
    // connection with the same id would not inherit them.
    _closeAt.erase(connectionId);
    _refusals.erase(connectionId);
    const auto joined = _connections.find(connectionId);
    if (joined == _connections.end()) return;
    // Copied, because erasing the entry below would leave a reference dangling.
    const UniqueId matchId = joined->second;
    const auto found = _matches.find(matchId);
    if (found == _matches.end()) return;
    _connections.erase(joined);
    auto& held = _seats[matchId].held;
    // Frees the seat, so the same public id can join again from a new connection while the match
    // lasts.
    std::erase_if(held, [connectionId](const auto& seat) { return seat.second == connectionId; });
    const std::shared_ptr<IMatchServer> match = found->second;
    match->ReceivedLeaveMatch(connection);
}

void GameplayServer::Update() {
    // Pumped before the deadlines are checked, so a join that arrives in this very call still
    // saves its connection.
    _server->Update();
    const double now = Now();
    // Collected first because the closing loop erases from _closeAt, as does OnDisconnected, and
    // erasing during the walk would break the iteration.
    std::vector<std::int32_t> due;
    for (const auto& [connectionId, closeAt] : _closeAt) {
        if (closeAt <= now) due.push_back(connectionId);
    }
    for (const std::int32_t connectionId : due) {
        _closeAt.erase(connectionId);
        _log.Warning("not-joined", Format("[GameplayServer] Closing connection {0}: it has not joined a match.", connectionId));
        _server->FindConnection(connectionId)->Disconnect();
    }
    _log.Flush();
}

// Returns false when the id is taken or the factory yields no match, and leaves no match or seats
// behind in either case. The layer allocated for the match is given back on the second path.
bool GameplayServer::CreateMatch(const UniqueId& matchId, std::shared_ptr<const TrackData> track,
                                 std::vector<std::shared_ptr<MatchProfile>> authorizedIds, const MatchConfig& config,
                                 std::shared_ptr<const ConfigDatabase> configDatabase,
                                 std::function<void(const RaceStartState&)> matchWillStart,
                                 std::function<void(const RaceEndState&)> matchEnded) {
    if (_matches.contains(matchId)) {
        Logger::LogError("Match {0} already exists", matchId);
        return false;
    }
    // The per-match server reads the stopwatch as it is made; both take the match's clock start.
    const double clockStart = NetTime::LocalSeconds();
    const int trackLayer = _matchLayerManager.AllocLayer(matchId);
    auto layerAssigner = std::make_shared<ServerLayerAssigner>(trackLayer);
    std::shared_ptr<IMatchServer> match =
        _makeMatch(matchId, std::move(track), authorizedIds, config, layerAssigner, std::move(configDatabase));
    if (!match) {
        _matchLayerManager.ReleaseLayer(matchId);
        Logger::LogError("[GameplayServer] Match {0} could not be made.", matchId);
        return false;
    }
    // The event can fire while FixedStep is walking _matches, so it only queues the end. The layer
    // is released at once, without waiting for the removal.
    match->OnMatchEndedHandler().Subscribe([this, matchEnded](const RaceEndState& state) {
        _endedMatches.emplace_back(state, matchEnded);
        _matchLayerManager.ReleaseLayer(state.matchId);
    });
    match->OnMatchWillStartHandler().Subscribe([matchWillStart](const RaceStartState& state) {
        if (matchWillStart) matchWillStart(state);
    });
    Seats seats;
    seats.clockStart = clockStart;
    for (const auto& profile : authorizedIds) {
        // Bots and null profiles get no expected entry, so a join request with a bot's public id
        // is refused unless a human profile shares it.
        if (profile && !profile->IsBot) seats.expected.push_back(profile->PublicId);
    }
    _seats[matchId] = std::move(seats);
    _matches[matchId] = std::move(match);
    return true;
}

void GameplayServer::FixedStep() { FixedStep(platform::engine::Time::fixedDeltaTime()); }

void GameplayServer::FixedStep(float deltaTime) {
    // The timer starts at 0, so the first step with a positive delta sends state. It restarts from
    // the full SendRate without carrying the overshoot: with a rate of 0.1 and steps of 0.04 it
    // reads 0.06, 0.02, -0.02, so state goes out every third step, 0.12 seconds apart.
    sendStateTimer -= deltaTime;
    const bool due = sendStateTimer <= 0.0f;
    // A match that ends during its step is only queued then and removed below, so the map
    // holds still while it is walked.
    for (const auto& [id, match] : _matches) {
        match->Update();
        if (due) match->SendGameState();
    }
    if (due) sendStateTimer = NetworkingConfig::SendRate;

    // Taken into a local list, so a match that ends during the callbacks below is queued for the
    // next step instead of growing the list being walked.
    auto ended = std::move(_endedMatches);
    _endedMatches.clear();
    for (auto& [state, matchEnded] : ended) {
        ForgetConnectionsOf(state.matchId);
        const auto found = _matches.find(state.matchId);
        if (found != _matches.end()) {
            // This reference keeps the match alive through Cleanup after the map has let go of it.
            const std::shared_ptr<IMatchServer> match = found->second;
            _matches.erase(found);
            _seats.erase(state.matchId);
            match->Cleanup();
        }
        // Called last, when the id is free again, so the callback may create a new match under the
        // same id.
        if (matchEnded) matchEnded(state);
    }
    // Waits for an empty server because the clock starts kept in _seats are readings of this
    // stopwatch and would mean nothing after a restart.
    if (_matches.empty() && NetTime::LocalTime() > kClockRestartSeconds) {
        NetTime::InitTimeSyncServer(*_server, [this](std::int32_t connectionId) { return ClockStartOf(connectionId); });
    }
}

void GameplayServer::ForgetConnectionsOf(const UniqueId& matchId) {
    // A player of an ended match may join another; until then it is a stranger like any other.
    const double closeAt = Now() + _settings.joinGraceSeconds;
    // Frees the players and gives them a fresh join deadline: with the default, a match removed at
    // 200 leaves them until 205 to join another. Their refusal counts carry over.
    std::erase_if(_connections, [&](const auto& entry) {
        if (entry.second != matchId) return false;
        _closeAt[entry.first] = closeAt;
        _server->SetSeated(entry.first, false);
        return true;
    });
}

void GameplayServer::Send(std::int16_t msgType, const IMessageBase& message, const std::vector<std::int32_t>& connectionIds) {
    for (const std::int32_t id : connectionIds) _server->FindConnection(id)->Send(msgType, message);
}

void GameplayServer::Stop() {
    // Clients are disconnected while the handlers are still set, so OnDisconnected can still do
    // its bookkeeping; Detach comes last.
    DisconnectAllClients();
    _server->Stop();
    Detach();
}

}  // namespace torvane
