/*
 * Serves the metagame routes over a frame server and keeps the players and open matches behind
 * them. A request goes from OnRequest, where a route switch may alter or delay it, through Serve
 * to Route, which hands checked parameters to MetagameRules. Changed players and matches are only
 * marked along the way; Commit writes the marked ones as one batch before the answer leaves. Work
 * that must run in the polling loop waits in two lists, commands for the next turn and deferred
 * calls with a due time, and Poll drains both. Start has to succeed before Run or Poll, and one
 * recursive mutex guards the shared state because the methods call each other while holding it.
 */
#include "metagame/standin/MetagameStandIn.h"

#include <algorithm>

#include "platform/engine/Debug.h"

namespace torvane::standin {

namespace {

using Json = nlohmann::json;

// What one cheat request grants: getCurrency adds the soft and hard amounts, getItems adds the
// cards to each item.
constexpr std::int32_t CheatSoft = 10000;
constexpr std::int32_t CheatHard = 1000;
constexpr std::int32_t CheatCards = 100;

// Falls back to the system clock in Unix milliseconds when the settings carry no clock. The rules
// and the match limit follow this clock; deferred calls and account allowances use Clock, so a
// substituted nowMs does not move them.
std::function<std::int64_t()> ClockOrSystem(std::function<std::int64_t()> nowMs) {
    if (nowMs) return nowMs;
    return
        [] { return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count(); };
}

// Reads the number as 64 bits first so that an outsized one is refused and not narrowed:
// 3000000000 is above INT32_MAX and gives nullopt. A missing key, a string such as "3" and a
// fraction such as 3.0 give nullopt too.
std::optional<std::int32_t> IntParam(const Json& params, const char* key) {
    const auto found = params.find(key);
    if (found == params.end() || !found->is_number_integer()) return std::nullopt;
    const auto value = found->get<std::int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Accepts JSON strings only, with no conversion from numbers. An empty string counts as present,
// so judging the content is left to the caller.
std::optional<std::string> TextParam(const Json& params, const char* key) {
    const auto found = params.find(key);
    if (found == params.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// Takes whole numbers as well as fractions, so 42 arrives as 42.0.
std::optional<double> NumberParam(const Json& params, const char* key) {
    const auto found = params.find(key);
    if (found == params.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

RuleAnswer BadParameters() { return RuleAnswer::Refuse("400", "Bad parameters"); }

}  // namespace

// Members are built in the order the class declares them, whatever the order written here. _rules,
// _players and _matchMaker read _config or _settings, so those two must stay declared ahead of
// them. The parameter config is moved from at once, which is why _rules takes the member.
MetagameStandIn::MetagameStandIn(std::shared_ptr<const ConfigDatabase> config, StandInSettings settings)
    : _config(std::move(config)),
      _settings(std::move(settings)),
      _rules(_config, ClockOrSystem(_settings.nowMs), _settings.seed),
      _players(_settings.playersFile),
      _server(platform::lumora::FrameServer::Handlers{.connected = {},
                                                      .request = [this](SessionId session, std::uint32_t id, const std::string& route,
                                                                        const std::string& body) { OnRequest(session, id, route, body); },
                                                      .closed =
                                                          [this](SessionId session) {
                                                              // Forgetting the session also ends its sign-in and
                                                              // its search: delayed requests and match results
                                                              // look the session up here before acting and stop
                                                              // when it is missing.
                                                              std::lock_guard<std::recursive_mutex> lock(_mutex);
                                                              _sessions.erase(session);
                                                          }}),
      _matchMaker(_settings.matchMaker) {}

// Saves only what changed since the last SavePlayers. After a normal Run the flag is already clear
// and nothing is written twice.
MetagameStandIn::~MetagameStandIn() {
    std::string error;
    if (_exportDue && !_players.Save(error)) platform::engine::Debug::LogError("[MetagameStandIn] " + error);
}

// Players and open matches are loaded before the server listens, so no request can meet
// half-loaded state. Players come first because LoadMatches reads through the store that _players
// holds. On failure nothing listens and error tells why.
bool MetagameStandIn::Start(std::string& error) {
    if (!_players.Load(error) || !LoadMatches(error)) return false;
    platform::lumora::FrameServerSettings settings;
    settings.host = _settings.host;
    settings.port = _settings.port;
    settings.heartbeatSeconds = _settings.heartbeatSeconds;
    settings.tls = _settings.tls;
    settings.maxFrameBytes = _settings.maxRequestBytes;
    return _server.Listen(settings, error);
}

// Blocks until Stop is called, polling in turns of at most 100 ms of waiting, then saves the
// players a last time.
void MetagameStandIn::Run() {
    while (!_stopping) Poll(100);
    std::string error;
    if (!SavePlayers(error)) platform::engine::Debug::LogError("[MetagameStandIn] " + error);
}

// The flag is set before the wake-up so that the woken loop sees it. This does not wait for Run to
// return.
void MetagameStandIn::Stop() {
    _stopping = true;
    _server.Wake();
}

// One turn of the loop: wait for network traffic, then run queued commands, due deferred calls,
// the match limit and a final commit. timeoutMs must not be negative, since std::clamp needs its
// bounds in order.
void MetagameStandIn::Poll(int timeoutMs) {
    {
        // The wait is cut to the earliest deferred call. With a timeout of 100 and calls due in 40
        // and 70 ms it becomes 40, then stays 40; a call already overdue makes it 0. The lock ends
        // with this block, so other threads can queue commands while the server waits.
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        for (const auto& deferred : _deferred) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deferred.due - Clock::now()).count();
            timeoutMs = static_cast<int>(std::clamp<long long>(wait, 0, timeoutMs));
        }
    }
    _server.Poll(timeoutMs);
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    RunCommands();
    RunDeferred();
    CloseOverdueMatches();
    // Picks up whatever the steps above marked without committing it themselves, such as the fees
    // returned by CloseOverdueMatches.
    Commit();
}

// Separate from the change-by-change writes of Commit. Clearing the flag keeps the destructor from
// saving the same state again.
bool MetagameStandIn::SavePlayers(std::string& error) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _exportDue = false;
    return _players.Save(error);
}

// Notes only the token, so Commit takes the player as it stands at that moment and several changes
// in one request end in the same write. Call it for each change to a player, before the Commit
// that should carry it.
void MetagameStandIn::MarkDirty(const StandInPlayer& player) {
    _dirtyPlayers.insert(player.accessToken);
    _exportDue = true;
}

// Needed for a removal as well as a change: Commit looks the id up in _matches and deletes the
// stored record when the match is no longer there.
void MetagameStandIn::MarkMatch(const std::string& matchId) { _dirtyMatches.insert(matchId); }

// Turns the marks into one batch for the store. Returns true when nothing is marked or no store is
// open, and false when the write failed, which the request paths answer with a 500.
bool MetagameStandIn::Commit() {
    if (_dirtyPlayers.empty() && _dirtyMatches.empty()) return true;
    std::vector<StandInStore::Change> changes;
    _players.Changes(_dirtyPlayers, changes);
    for (const auto& id : _dirtyMatches) {
        const auto match = _matches.find(id);
        if (match == _matches.end()) {
            // A change without a value deletes the record. This is how a finished, closed or
            // emptied match leaves the store.
            changes.push_back({StandInStore::Table::Matches, id, std::nullopt});
            continue;
        }
        // LoadMatches reads these four keys back with at(), so a key renamed or removed here makes
        // stored matches unreadable there.
        const Json record{{"tourId", match->second.tourId},
                          {"people", match->second.people},
                          {"charged", match->second.charged},
                          {"openedMs", match->second.openedMs}};
        changes.push_back({StandInStore::Table::Matches, id, record.dump()});
    }
    _dirtyPlayers.clear();
    _dirtyMatches.clear();
    // Without an open store the state lives in memory only, and a change counts as saved.
    if (!_players.Store().IsOpen()) return true;
    std::string error;
    if (_players.Store().Write(changes, error)) return true;
    platform::engine::Debug::LogError("[MetagameStandIn] A change was not saved: " + error);
    return false;
}

bool MetagameStandIn::LoadMatches(std::string& error) {
    if (!_players.Store().IsOpen()) return true;
    return _players.Store().Read(
        StandInStore::Table::Matches,
        [this](const std::string& id, const std::string& text) {
            // Exceptions are off for the parse, so broken text gives a discarded value. The first
            // at() on it throws, and broken text and missing or mistyped fields all end in the
            // same catch below.
            const auto record = Json::parse(text, nullptr, false);
            try {
                Match match;
                match.tourId = record.at("tourId").get<std::string>();
                match.people = record.at("people").get<std::set<std::string>>();
                match.charged = record.at("charged").get<std::set<std::string>>();
                match.openedMs = record.at("openedMs").get<std::int64_t>();
                _matches[id] = std::move(match);
            } catch (const std::exception& failure) {
                platform::engine::Debug::LogError("[MetagameStandIn] Open match " + id +
                                                  " cannot be read and is dropped: " + failure.what());
                // The id is not in _matches, so the mark makes the next Commit delete the
                // unreadable record, and it is not met again at the following start.
                MarkMatch(id);
            }
        },
        error);
}

// Closes matches that no one reported in time and pays back the entry fee to those who were
// charged. The age comes from the rules' clock and the stored opening time, so it keeps counting
// across a restart. With a limit of 600000, a match opened at 1000000 is closed from 1600000 on.
void MetagameStandIn::CloseOverdueMatches() {
    const std::int64_t now = _rules.NowMs();
    for (auto it = _matches.begin(); it != _matches.end();) {
        if (now - it->second.openedMs < _settings.matchLimitMs) {
            ++it;
            continue;
        }
        UniqueId tourId;
        // A tour that cannot be parsed or is not configured gives a fee of 0; the match is closed
        // all the same.
        const auto tour = UniqueId::TryParse(it->second.tourId, tourId) ? _config->Tours().Find(tourId) : nullptr;
        const std::int32_t fee = tour && tour->Config() ? tour->Config()->EntryFee() : 0;
        for (const auto& person : it->second.charged) {
            if (auto* player = ByPublicId(person)) {
                player->soft = CappedSum(player->soft, fee);
                MarkDirty(*player);
            }
        }
        platform::engine::Debug::LogError("[MetagameStandIn] Match " + it->first + " was never reported; " +
                                          std::to_string(it->second.charged.size()) + " fees returned");
        // The id has to be marked while the iterator is still valid; erase then hands back the
        // next match to look at.
        MarkMatch(it->first);
        it = _matches.erase(it);
    }
}

// The list is moved out before running, so a command that queues another one does not disturb this
// loop; the new one runs in the next turn. clear() gives the moved-from list a known, empty state.
void MetagameStandIn::RunCommands() {
    auto commands = std::move(_commands);
    _commands.clear();
    for (auto& command : commands) command();
}

// Due calls are taken out first and run afterwards, because a call may itself add to _deferred: a
// delayed findMatch does. Growing the list during the loop would invalidate its iterator. Calls
// added this way wait for a later turn, even when due at once.
void MetagameStandIn::RunDeferred() {
    const auto now = Clock::now();
    std::vector<Deferred> due;
    for (auto it = _deferred.begin(); it != _deferred.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = _deferred.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& deferred : due) deferred.run();
}

// Replaces any earlier switch of the route. A positive times counts down by one per request; with
// zero or less the switch stays until ClearSwitches.
void MetagameStandIn::SetRouteSwitch(const std::string& route, RouteSwitch change) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _switches[route] = std::move(change);
}

// Requests already delayed keep the copy of the switch they were taken in with.
void MetagameStandIn::ClearSwitches() {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _switches.clear();
}

// Queued so that the server is used from the polling loop and not from the calling thread. The
// sessions are listed when the command runs, so one that joins before then is kicked too. The
// texts are captured by value because the caller's strings may be gone by that time.
void MetagameStandIn::KickAll(const std::string& error, const std::string& description) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _commands.push_back([this, error, description] {
        for (const auto session : _server.Sessions()) _server.Kick(session, error, description);
    });
    _server.Wake();
}

// Queued like KickAll, but the sessions are given no reason.
void MetagameStandIn::DropAll() {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _commands.push_back([this] {
        for (const auto session : _server.Sessions()) _server.Drop(session);
    });
    _server.Wake();
}

void MetagameStandIn::SetMuted(bool muted) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _commands.push_back([this, muted] { _server.SetMuted(muted); });
    _server.Wake();
}

// Hands out a copy, so the caller can read it after the lock is released while the loop goes on
// changing the original.
std::optional<StandInPlayer> MetagameStandIn::Player(const std::string& accessToken) const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    const auto* player = _players.Find(accessToken);
    if (!player) return std::nullopt;
    return *player;
}

// Matches name people by public id, while players are looked up by access token. The scan finds
// the token, and Find then gives the record that may be changed. The caller must hold the lock,
// and gets nullptr for an unknown id.
StandInPlayer* MetagameStandIn::ByPublicId(const std::string& publicId) {
    for (const auto* player : _players.All()) {
        if (player->publicId == publicId) return _players.Find(player->accessToken);
    }
    return nullptr;
}

void MetagameStandIn::OpenMatch(const std::string& matchId, const std::string& tourId, const std::vector<std::string>& people) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    // A game server takes a known match id again as a success: the match already open, and its
    // fees, stay as they are.
    if (_matches.contains(matchId)) {
        platform::engine::Debug::LogError("[MetagameStandIn] Match " + matchId + " is already open");
        return;
    }
    // A person waits for the fee in one match at a time, since the charge request finds its match
    // by tour and people alone. Someone already charged elsewhere stays there, so that fee can
    // still be settled. With p1 and p2 in match A and only p1 charged, opening B for both leaves
    // p1 in A and removes p2.
    for (auto& [id, match] : _matches) {
        for (const auto& person : people) {
            if (!match.charged.contains(person) && match.people.erase(person) > 0) MarkMatch(id);
        }
    }
    // Matches emptied by the loop were marked there, so the Commit below deletes their records.
    std::erase_if(_matches, [](const auto& entry) { return entry.second.people.empty(); });
    _matches[matchId] = Match{tourId, {people.begin(), people.end()}, {}, _rules.NowMs()};
    MarkMatch(matchId);
    Commit();
}

// Charges each person on their own: a refusal is logged and the others still pay. If p1 pays and
// p2 is refused, p1 stays charged and the answer is p2's refusal; of several refusals the last is
// returned. Repeating a request whose people have paid finds no match waiting for them and ends in
// 404, so no one pays twice for the same match.
RuleAnswer MetagameStandIn::ChargeTourMatchmakingFee(const std::string& tourId, const std::vector<std::string>& people) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    // The request names no match: it is the one match of the tour that waits for all its people.
    const auto match = std::find_if(_matches.begin(), _matches.end(), [&](const auto& entry) {
        return entry.second.tourId == tourId && std::all_of(people.begin(), people.end(), [&](const std::string& person) {
                   return entry.second.people.contains(person) && !entry.second.charged.contains(person);
               });
    });
    // all_of is true for an empty list, so without this check a request naming no one would pick
    // the first match of the tour.
    if (people.empty() || match == _matches.end()) {
        platform::engine::Debug::LogError("[MetagameStandIn] No open match of tour " + tourId + " waits for the fees of its people");
        return RuleAnswer::Refuse("404", "No open match");
    }
    RuleAnswer outcome = RuleAnswer::Done();
    for (const auto& person : people) {
        auto* player = ByPublicId(person);
        if (!player) {
            outcome = RuleAnswer::Refuse("404", "No player " + person);
            continue;
        }
        auto answer = _rules.ChargeEntryFee(*player, tourId);
        if (answer.error) {
            platform::engine::Debug::LogError("[MetagameStandIn] The fee of " + person + " was refused: " + answer.error->message);
            outcome = std::move(answer);
            continue;
        }
        // This set decides who is paid by ProcessMatchEnded and who gets the fee back from
        // CloseOverdueMatches, so only those whose charge succeeded enter it.
        match->second.charged.insert(person);
        MarkDirty(*player);
        MarkMatch(match->first);
    }
    if (!Commit()) return RuleAnswer::Refuse("500", "Not saved");
    return outcome;
}

// Applies the race result to everyone who paid, then closes the match. A second report of the same
// match finds it gone and gets 404, so the rewards are given once.
RuleAnswer MetagameStandIn::ProcessMatchEnded(const std::string& matchId, const std::string& tourId,
                                              const std::vector<std::pair<std::string, std::int32_t>>& positions) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    const auto match = _matches.find(matchId);
    if (match == _matches.end() || match->second.tourId != tourId) {
        platform::engine::Debug::LogError("[MetagameStandIn] The end of match " + matchId + " names no open match of tour " + tourId);
        return RuleAnswer::Refuse("404", "Unknown match");
    }
    const auto seats = static_cast<std::int32_t>(positions.size());
    RuleAnswer outcome = RuleAnswer::Done();
    for (const auto& [person, position] : positions) {
        // Someone who was not charged is passed over without an error and gets no result from this
        // race.
        if (!match->second.charged.contains(person)) continue;
        auto* player = ByPublicId(person);
        // Places run from 1 to the number of reported entries, uncharged ones included: with four
        // entries, 0 and 5 are refused. The others are still processed, and the match closes
        // either way.
        if (!player || position < 1 || position > seats) {
            outcome = RuleAnswer::Refuse("400", "Invalid position of " + person);
            continue;
        }
        if (auto answer = _rules.ApplyRace(*player, tourId, position); answer.error) outcome = std::move(answer);
        MarkDirty(*player);
    }
    MarkMatch(matchId);
    _matches.erase(match);
    if (!Commit()) return RuleAnswer::Refuse("500", "Not saved");
    return outcome;
}

// Forgets the match without touching any player, so fees already taken are not returned here. An
// unknown id does nothing.
void MetagameStandIn::CloseMatch(const std::string& matchId) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (_matches.erase(matchId) == 0) return;
    MarkMatch(matchId);
    Commit();
}

bool MetagameStandIn::IsMatchOpen(const std::string& matchId) const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    return _matches.contains(matchId);
}

Json MetagameStandIn::Hashes(const std::vector<std::string>& files) const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    return _rules.Hashes(files);
}

// An empty function is allowed: searches then end with the "No game server" push. A search still
// in its delay uses the maker that is set when the delay ends.
void MetagameStandIn::SetMatchMaker(MatchMaker matchMaker) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _matchMaker = std::move(matchMaker);
}

// Counts sessions that have sent a request, signed in or not, because an entry is made by the
// first request and not by connecting.
std::size_t MetagameStandIn::SessionCount() const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    return _sessions.size();
}

// Entry point for every request frame. The route's switch, if any, decides whether the request is
// served, failed, ignored, or answered by cutting the session, and whether that happens now or
// later.
void MetagameStandIn::OnRequest(SessionId session, std::uint32_t id, const std::string& route, const std::string& body) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    ++_requests;
    _sessions.try_emplace(session);
    RouteSwitch change;
    if (const auto found = _switches.find(route); found != _switches.end()) {
        // Copied before counting down, because the last use erases the entry. With times at 2, the
        // first request leaves 1 and the second reaches 0 and removes the switch, yet both are
        // altered.
        change = found->second;
        if (found->second.times > 0 && --found->second.times == 0) _switches.erase(found);
    }
    // Everything is captured by value, since a delayed call runs after this method and its
    // references are gone.
    const auto act = [this, session, id, route, body, change] {
        switch (change.action) {
            case RouteSwitch::Action::Answer: Serve(session, id, route, body); break;
            case RouteSwitch::Action::Fail: _server.AnswerError(session, id, change.code, change.message); break;
            case RouteSwitch::Action::Drop: _server.Drop(session); break;
            case RouteSwitch::Action::Kick: _server.Kick(session, "Kicked", "switched to kick on " + route); break;
            case RouteSwitch::Action::Ignore: break;
        }
    };
    // A delayed request does not hold up the ones behind it, so later requests may be answered
    // first.
    if (change.delayMs > 0) {
        _deferred.push_back({Clock::now() + std::chrono::milliseconds(change.delayMs), act});
    } else {
        act();
    }
}

void MetagameStandIn::Serve(SessionId session, std::uint32_t id, const std::string& route, const std::string& body) {
    // A delayed request can outlive its session. Stopping here means it changes nothing, and it
    // keeps the _sessions[session] lookups in Route from bringing the closed session back.
    if (!_sessions.contains(session)) return;
    // No body counts as an empty object, so routes without parameters need not send one. Text that
    // does not parse gives a discarded value, which is no object and ends in 400.
    auto params = body.empty() ? Json::object() : Json::parse(body, nullptr, false);
    RuleAnswer answer = params.is_object() ? Route(session, route, params) : BadParameters();
    // Nothing is acknowledged before it is on disk.
    if (!Commit()) answer = RuleAnswer::Refuse("500", "Not saved");
    if (answer.error) {
        _server.AnswerError(session, id, answer.error->code, answer.error->message);
        return;
    }
    _server.Answer(session, id, answer.body ? std::optional<std::string>(answer.body->dump()) : std::nullopt);
}

// Binds the session to a player and answers with the profile. The empty id asks for a new account;
// any other id must belong to a known player.
RuleAnswer MetagameStandIn::Authenticate(SessionId session, const Json& params) {
    // The game signs in with "PlayerID"; the metagame client's test screen names the same token "AccessToken".
    const auto token = params.contains("PlayerID") ? TextParam(params, "PlayerID") : TextParam(params, "AccessToken");
    UniqueId id;
    if (!token || !UniqueId::TryParse(*token, id)) return BadParameters();
    StandInPlayer* player = nullptr;
    if (id == UniqueId::Empty) {
        auto& state = _sessions[session];
        // The connection's own limit is tested first, so a connection that has used it up takes
        // nothing more from the allowance its address shares with others.
        if (state.accountsMade >= _settings.newAccountsPerConnection || !TakeAccountAllowance(_server.Address(session)))
            return RuleAnswer::Refuse("429", "Too many new accounts");
        ++state.accountsMade;
        player = &_players.Add(_rules.NewPlayer());
        MarkDirty(*player);
    } else {
        // Looked up by the parsed id's own text form, not by the spelling the client sent.
        player = _players.Find(id.ToString());
    }
    if (!player) return RuleAnswer::Refuse("401", "Unknown access token");
    // Done before the profile is built, so the answer already holds the rewards that came due.
    if (_rules.DeliverDue(*player)) MarkDirty(*player);
    // One session per player: a new sign-in takes over from an older one.
    for (auto& [other, state] : _sessions) {
        if (other != session && state.accessToken == player->accessToken) {
            // Cleared so that the older session no longer stands for this player, whatever it
            // still sends.
            state.accessToken.clear();
            _server.Kick(other, "Kicked", "signed in elsewhere");
        }
    }
    _sessions[session].accessToken = player->accessToken;
    return RuleAnswer::With(_rules.ProfileAnswer(*player));
}

// Each address holds up to a burst of accounts that refills with time, and each new account takes
// 1. At 2 per minute, an address left with 0.5 has 1.0 again after 15 seconds: the account is
// granted and 0 remains. The refill is computed on demand, so no timer is needed.
bool MetagameStandIn::TakeAccountAllowance(const std::string& address) {
    const auto now = Clock::now();
    const double burst = _settings.newAccountsPerAddress;
    const auto refilled = [&](const Allowance& allowance) {
        const double minutes = std::chrono::duration<double, std::ratio<60>>(now - allowance.at).count();
        return std::min(burst, allowance.left + minutes * _settings.newAccountsPerAddressPerMinute);
    };
    // Addresses whose allowance has filled up again are forgotten, so many addresses cost nothing.
    if (_accountAllowances.size() > 4096)
        std::erase_if(_accountAllowances, [&](const auto& entry) { return refilled(entry.second) >= burst; });
    // A new address starts with the full burst; a known one keeps its entry. The refilled amount
    // and time are stored on a refusal too, so fractions of an account add up over repeated tries.
    auto& allowance = _accountAllowances.try_emplace(address, Allowance{burst, now}).first->second;
    allowance.left = refilled(allowance);
    allowance.at = now;
    if (allowance.left < 1.0) return false;
    allowance.left -= 1.0;
    return true;
}

// Checks the request and starts a search; the result comes later as a push. The searching flag of
// the session carries the search: cancel clears it, and each later step stops when it is off.
RuleAnswer MetagameStandIn::FindMatch(SessionId session, StandInPlayer& player, const Json& params) {
    const auto mode = TextParam(params, "Mode");
    const auto tourId = TextParam(params, "TourId");
    const auto deckSlot = IntParam(params, "DeckSlot");
    UniqueId tour;
    if (!mode || !tourId || !deckSlot || !UniqueId::TryParse(*tourId, tour)) return BadParameters();
    if (*mode != "Versus") return RuleAnswer::Refuse("400", "Invalid mode");
    if (!_config->Tours().ContainsKey(tour)) return RuleAnswer::Refuse("400", "Invalid tour");
    if (*deckSlot < 0 || *deckSlot >= static_cast<std::int32_t>(player.decks.size())) return RuleAnswer::Refuse("400", "Invalid deck");
    if (auto open = _rules.TourOpen(player, *tourId); open.error) return open;
    // The fee is taken only once the match starts; a player who cannot pay it never gets one.
    const auto tourData = _config->Tours().Find(tour);
    if (tourData && tourData->Config() && player.soft < tourData->Config()->EntryFee())
        return RuleAnswer::Refuse("403", "Not enough currency");
    _sessions[session].searching = true;
    // The deferred calls keep the token and look the player up again, since this reference is not
    // meant to outlast the request.
    const std::string token = player.accessToken;
    const std::int32_t deck = *deckSlot;
    const std::string tourText = tour.ToString();
    // Due at once but deferred all the same, so the "300" push goes out after the answer to this
    // request.
    _deferred.push_back({Clock::now(), [this, session] {
                             if (_sessions.contains(session) && _sessions[session].searching) {
                                 _server.Push(session, "metagame.matchFoundPush", Json{{"Code", "300"}, {"Msg", ""}}.dump());
                             }
                         }});
    _deferred.push_back({Clock::now() + std::chrono::milliseconds(_settings.matchDelayMs), [this, session, token, deck, tourText] {
                             const auto found = _sessions.find(session);
                             if (found == _sessions.end() || !found->second.searching) return;
                             const auto* searcher = _players.Find(token);
                             if (!searcher || !_matchMaker) {
                                 PushFound(session, std::nullopt, "No game server");
                                 return;
                             }
                             _matchMaker(*searcher, tourText, deck, _rules.MatchProfile(*searcher, deck),
                                         [this, session](std::optional<Json> match, const std::string& error) {
                                             std::lock_guard<std::recursive_mutex> lock(_mutex);
                                             // The match maker may report from another thread or
                                             // from within the call itself, which the recursive
                                             // mutex allows. Either way the result is queued, so
                                             // the push is made from the polling loop.
                                             _commands.push_back(
                                                 [this, session, match = std::move(match), error] { PushFound(session, match, error); });
                                             _server.Wake();
                                         });
                         }});
    return RuleAnswer::Done();
}

void MetagameStandIn::PushFound(SessionId session, const std::optional<Json>& match, const std::string& error) {
    const auto found = _sessions.find(session);
    // A search cancelled, or a player gone, while a game server was being found.
    if (found == _sessions.end() || !found->second.searching) return;
    // Ends the search, so a further result for it is dropped by the check above.
    found->second.searching = false;
    // A found match is sent as the maker built it, with Code set to "200" and an empty Msg added
    // if it has none. A failure carries only the error text and "400".
    Json push = match ? *match : Json{{"Msg", error.empty() ? "No game server" : error}};
    push["Code"] = match ? "200" : "400";
    if (!push.contains("Msg")) push["Msg"] = "";
    _server.Push(session, "metagame.matchFoundPush", push.dump());
}

// Maps a route name to a rule. Sign-in and the two hash routes come first because they need no
// player; the rest need a signed-in session. Missing or mistyped parameters are answered with 400
// before any rule runs.
RuleAnswer MetagameStandIn::Route(SessionId session, const std::string& route, const Json& params) {
    if (route == "metagame.playerHandler.authenticate") return Authenticate(session, params);
    if (route == "metagame.metagameHandler.metagameHashes") {
        const auto files = params.find("Files");
        if (files == params.end() || !files->is_array()) return BadParameters();
        std::vector<std::string> names;
        for (const auto& file : *files) {
            // Entries that are not strings are skipped, and the remaining names are still
            // answered.
            if (file.is_string()) names.push_back(file.get<std::string>());
        }
        return RuleAnswer::With(_rules.Hashes(names));
    }
    if (route == "metagame.metagameHandler.metagamehash") {
        const auto file = TextParam(params, "fileName");
        if (!file) return BadParameters();
        return RuleAnswer::With(_rules.Hashes({*file}));
    }

    StandInPlayer* player = _players.Find(_sessions[session].accessToken);
    if (!player) return RuleAnswer::Refuse("401", "Not authenticated");
    // Marked apart from the route's own outcome, so delivered rewards are saved even when the
    // request itself is refused.
    if (_rules.DeliverDue(*player)) MarkDirty(*player);
    // Wraps the answer of a rule that may change the player: an accepted one marks the player for
    // the Commit in Serve, a refused one does not. Routes that only read, such as the rankings, do
    // without it.
    auto changed = [this, player](RuleAnswer answer) {
        if (!answer.error) MarkDirty(*player);
        return answer;
    };

    if (route == "metagame.matchmakingHandler.findMatch") return FindMatch(session, *player, params);
    if (route == "metagame.matchmakingHandler.cancel") {
        _sessions[session].searching = false;
        return RuleAnswer::Done();
    }
    if (route == "metagame.matchmakingHandler.tutorialMatchFinish") {
        const auto position = IntParam(params, "Position");
        return position ? changed(_rules.TutorialMatchFinish(*player, *position)) : BadParameters();
    }
    if (route == "metagame.playerHandler.changeName") {
        const auto name = TextParam(params, "Name");
        const auto flag = TextParam(params, "FlagID");
        const auto image = TextParam(params, "ProfileImageId");
        return name && flag && image ? changed(_rules.ChangeName(*player, *name, *flag, *image)) : BadParameters();
    }
    if (route == "metagame.playerHandler.equipItemOnDeck") {
        const auto deck = IntParam(params, "DeckSlot");
        const auto item = TextParam(params, "ItemID");
        return deck && item ? changed(_rules.Equip(*player, *deck, *item)) : BadParameters();
    }
    if (route == "metagame.playerHandler.getFreeCoins") return changed(_rules.FreeCoins(*player));
    if (route == "metagame.rankingHandler.postTime") {
        const auto track = TextParam(params, "TrackId");
        const auto car = TextParam(params, "CarId");
        const auto time = NumberParam(params, "Time");
        return track && car && time ? changed(_rules.PostTime(*player, *track, *car, *time)) : BadParameters();
    }
    if (route == "metagame.rankingHandler.getTop20Leaders") return RuleAnswer::With(_rules.TimeRankings(_players.All(), *player));
    if (route == "metagame.rankingHandler.getTopTrophy20Leaders") return RuleAnswer::With(_rules.TrophyRankings(_players.All(), *player));
    if (route == "metagame.packHandler.buyPack") {
        const auto pack = TextParam(params, "PackId");
        return pack ? changed(_rules.BuyPack(*player, *pack)) : BadParameters();
    }
    if (route == "metagame.itemHandler.buyCarUpgrade") {
        const auto upgrade = TextParam(params, "UpgradeId");
        const auto item = TextParam(params, "ItemId");
        const auto part = TextParam(params, "PartName");
        return upgrade && item && part ? changed(_rules.BuyUpgrade(*player, *upgrade, *item, *part)) : BadParameters();
    }
    if (route == "metagame.chestHandler.startUnlocking") {
        const auto slot = IntParam(params, "Slot");
        return slot ? changed(_rules.StartUnlocking(*player, *slot)) : BadParameters();
    }
    if (route == "metagame.chestHandler.openEarly") {
        const auto slot = IntParam(params, "Slot");
        const auto gems = IntParam(params, "Gems");
        return slot && gems ? changed(_rules.OpenEarly(*player, *slot, *gems)) : BadParameters();
    }
    if (route == "metagame.chestHandler.open") {
        const auto slot = IntParam(params, "Slot");
        return slot ? changed(_rules.OpenSlot(*player, *slot)) : BadParameters();
    }
    if (route == "metagame.chestHandler.openPending") {
        const auto chest = TextParam(params, "ChestId");
        return chest ? changed(_rules.OpenPending(*player, *chest)) : BadParameters();
    }
    if (route == "metagame.chestHandler.openDaily") return changed(_rules.OpenDaily(*player));
    if (route == "metagame.chestHandler.openFree") return changed(_rules.OpenFree(*player));
    // Stands before all cheat routes, so with cheats off they get the same answer as a route that
    // does not exist. A new ordinary route belongs above this line.
    if (!_settings.cheats) return RuleAnswer::Refuse("404", "Unknown route");
    if (route == "metagame.cheatsHandler.simulateMatch") {
        const auto position = IntParam(params, "Position");
        const auto tour = IntParam(params, "Tour");
        if (!position || !tour) return BadParameters();
        // The request gives the tour's number, while the rules want its id, so the first
        // configured tour with that number is used. No match is opened and no fee is charged for
        // the race.
        for (const auto& [id, data] : _config->Tours()) {
            if (data->Config() && data->Config()->Tour() == *tour) return changed(_rules.ApplyRace(*player, id.ToString(), *position));
        }
        return RuleAnswer::Refuse("400", "Invalid tour");
    }
    if (route == "metagame.cheatsHandler.getCurrency") {
        player->soft = CappedSum(player->soft, CheatSoft);
        player->hard = CappedSum(player->hard, CheatHard);
        MarkDirty(*player);
        return RuleAnswer::Done();
    }
    if (route == "metagame.cheatsHandler.getItems") {
        // Covers items the player did not own as well: each becomes owned and gains 100 cards,
        // within the limit of CappedSum.
        for (auto& list : player->items) {
            for (auto& item : list) {
                item.owned = true;
                item.quantity = CappedSum(item.quantity, CheatCards);
            }
        }
        MarkDirty(*player);
        return RuleAnswer::Done();
    }
    return RuleAnswer::Refuse("404", "Unknown route");
}

}  // namespace torvane::standin
