#include "StandInCluster.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "config/tours/TourData.h"
#include "config/tours/TourDataJson.h"
#include "platform/engine/Debug.h"
#include "protos/charge_match_fee.pb.h"
#include "protos/end_match.pb.h"
#include "protos/metagame_hash.pb.h"

namespace torvane::standin {

namespace {

using Json = nlohmann::json;
using platform::engine::Debug;

constexpr const char* GameType = "game";
constexpr const char* MetagameType = "metagame";
// Goes into both the game server's request and the profiles pushed to the client, so the two
// agree.
constexpr float BotDifficulty = 1.0f;

// Parsing without exceptions turns malformed text into a value that is not an object, so it falls
// through to the default. {"stack":"blue"} gives "blue"; {"stack":7}, an empty text and a missing
// key give "default".
std::string StackOf(const std::string& metadata) {
    const auto parsed = Json::parse(metadata, nullptr, false);
    if (parsed.is_object() && parsed.contains("stack") && parsed["stack"].is_string()) return parsed["stack"].get<std::string>();
    return "default";
}

std::string HostName() {
    // The buffer is zeroed and one byte is held back, so a name cut off at 255 characters still
    // ends in a null.
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0') return "localhost";
    return name;
}

// The mutable accessors create the part's message when it is absent, so the returned pointer is
// not null and belongs to deck. The return after the switch covers a value outside the listed
// kinds.
protos::Car* SlotOf(protos::Deck& deck, ItemKind kind) {
    switch (kind) {
        case ItemKind::Car: return deck.mutable_car();
        case ItemKind::Engine: return deck.mutable_engine();
        case ItemKind::Intake: return deck.mutable_intake();
        case ItemKind::BrakingSystem: return deck.mutable_brakingsystem();
        case ItemKind::Gearbox: return deck.mutable_gearbox();
        case ItemKind::SteeringSystem: return deck.mutable_steeringsystem();
        case ItemKind::Suspension: return deck.mutable_suspension();
    }
    return deck.mutable_car();
}

// The kind's number is also its index in the player's deck. An id with no matching item is still
// sent, with level 0. deckSlot is not checked here, so callers have to pass an index below
// decks.size().
protos::Deck DeckOf(const StandInPlayer& player, std::size_t deckSlot) {
    protos::Deck deck;
    for (std::size_t kind = 0; kind < ItemKindCount; ++kind) {
        const auto itemKind = static_cast<ItemKind>(kind);
        const std::string& id = player.decks[deckSlot][kind];
        const auto* item = player.FindItem(itemKind, id);
        auto* slot = SlotOf(deck, itemKind);
        slot->set_itemid(id);
        (*slot->mutable_metadata()->mutable_parts())["master"] = item ? item->level : 0;
    }
    return deck;
}

// An empty error text goes with a real answer; the failure replies send no payload and a reason
// instead.
void ReplyWith(const NLumora::LumoraCluster::Reply& reply, const google::protobuf::Message& answer) {
    reply(answer.SerializeAsString(), "");
}

}  // namespace

// _random is seeded from the moved-in _settings, so _settings has to stay declared before it. With
// a seed given, the sequence of random picks can be repeated.
StandInCluster::StandInCluster(MetagameStandIn& standIn, std::shared_ptr<const ConfigDatabase> config, StandInClusterSettings settings)
    : _standIn(standIn),
      _config(std::move(config)),
      _settings(std::move(settings)),
      _random(_settings.seed ? *_settings.seed : std::random_device{}()) {}

// A thread that is still joinable when destroyed ends the program, so the worker has to be joined
// by Stop first.
StandInCluster::~StandInCluster() { Stop(); }

// The host starts as the server's host name, is replaced by a "host" text in the metadata, and
// last by a non-empty override. The port comes from a whole number in the metadata, or else from
// the digits after the last colon of the id.
std::optional<GameServer> StandInCluster::AddressOf(const NLumora::Server& server, const std::string& hostOverride) {
    GameServer address{server.id, server.hostname, 0};
    const auto metadata = Json::parse(server.metadata, nullptr, false);
    if (metadata.is_object() && metadata.contains("host") && metadata["host"].is_string())
        address.host = metadata["host"].get<std::string>();
    if (metadata.is_object() && metadata.contains("port") && metadata["port"].is_number_integer()) {
        address.port = metadata["port"].get<int>();
    } else if (const auto colon = server.id.rfind(':'); colon != std::string::npos) {
        // A game server's id is its machine name and its listen port.
        const char* begin = server.id.data() + colon + 1;
        const char* end = server.id.data() + server.id.size();
        int port = 0;
        const auto [last, code] = std::from_chars(begin, end, port);
        // The number has to fill the rest of the id: "box-7:3301" gives 3301, while "box-7:33x"
        // stops at the x and leaves the port at 0.
        if (code == std::errc() && last == end) address.port = port;
    }
    // 0 means that no port was found, and it is refused here together with numbers that are not
    // TCP or UDP ports.
    if (address.port <= 0 || address.port > 65535) return std::nullopt;
    if (!hostOverride.empty()) address.host = hostOverride;
    return address;
}

bool StandInCluster::Start(std::string& error) {
    // The stack is announced under the key that StackOf reads from the game servers' records.
    const Json metadata = {{"game", "torvane"}, {"serverType", MetagameType}, {"stack", _settings.stack}};
    NLumora::SDConfig discovery{
        _settings.etcd, _settings.prefix, Json::array({GameType}).dump(), _settings.heartbeatTtlSec, 0, 0, 0, _settings.syncIntervalSec, 2};
    NLumora::NatsConfig nats;
    nats.endpoint = _settings.nats;
    nats.requestTimeoutMs = _settings.rpcTimeoutMs;
    try {
        // Served before joining: a game server asks for the hashes the moment it discovers us.
        _cluster.RegisterRoute("metagameRemote.metagameHashes",
                               [this](std::string payload, NLumora::LumoraCluster::Reply reply) { ServeHashes(payload, reply); });
        _cluster.RegisterRoute("matchRemote.chargeTourMatchmakingFee",
                               [this](std::string payload, NLumora::LumoraCluster::Reply reply) { ServeFee(payload, reply); });
        _cluster.RegisterRoute("matchRemote.processMatchEnded",
                               [this](std::string payload, NLumora::LumoraCluster::Reply reply) { ServeEnd(payload, reply); });
        _cluster.Initialize(
            nats, discovery, NLumora::Server{_settings.serverId, MetagameType, metadata.dump(), HostName(), 0},
            NLumora::NativeLogLevel::Info,
            [this](NLumora::ServiceDiscoveryAction action, const NLumora::Server& server) { OnDiscovery(action, server); }, "");
    } catch (const std::exception& failure) {
        error = std::string("the stand-in cannot join the cluster: ") + failure.what();
        // The worker and the match maker are set up only after a successful join, so a failed one
        // leaves just the cluster to close.
        _cluster.Terminate();
        return false;
    }
    _worker = std::thread([this] { WorkerLoop(); });
    _standIn.SetMatchMaker([this](const StandInPlayer& player, const std::string& tourId, std::int32_t deckSlot, const Json& profile,
                                  MatchFound found) { MakeMatch(player, tourId, deckSlot, profile, std::move(found)); });
    Debug::Log("[StandInCluster] Joined the cluster as metagame server " + _settings.serverId + " of stack " + _settings.stack);
    return true;
}

// The order matters: no new searches arrive, the flag makes the worker answer what is queued as
// failed, and the cluster closes only after the join because the worker may be inside a call on
// it. Stop can therefore wait for a call in progress. It must not run on the worker thread, which
// cannot join itself. A second call returns at the flag.
void StandInCluster::Stop() {
    // Once this returns the stand-in makes no call into this object.
    _standIn.SetMatchMaker(nullptr);
    {
        std::lock_guard lock(_jobsMutex);
        if (_stopping) return;
        _stopping = true;
    }
    _jobsWake.notify_all();
    if (_worker.joinable()) _worker.join();
    _cluster.Terminate();
}

// The caller gets a copy, in order of server id, that later discoveries do not change.
std::vector<GameServer> StandInCluster::GameServers() const {
    std::lock_guard lock(_serversMutex);
    std::vector<GameServer> servers;
    for (const auto& [id, server] : _servers) servers.push_back(server);
    return servers;
}

void StandInCluster::OnDiscovery(NLumora::ServiceDiscoveryAction action, const NLumora::Server& server) {
    // Records of other server types and other stacks are dropped before the lock is taken.
    if (server.type != GameType || StackOf(server.metadata) != _settings.stack) return;
    std::lock_guard lock(_serversMutex);
    if (action == NLumora::ServiceDiscoveryAction::ServerRemoved) {
        if (_servers.erase(server.id) > 0) Debug::Log("[StandInCluster] Game server " + server.id + " left");
        return;
    }
    const auto address = AddressOf(server, _settings.gameHost);
    if (!address) {
        Debug::LogError("[StandInCluster] Game server " + server.id + " announces no port; it gets no match");
        return;
    }
    // Assigning by id means that a server announced again replaces its address instead of
    // appearing twice.
    _servers[server.id] = *address;
    Debug::Log("[StandInCluster] Game server " + server.id + " at " + address->host + ":" + std::to_string(address->port));
}

// Runs on the caller's thread and makes no call to a game server. The search is either answered at
// once with a reason or moved into the queue, where the worker answers it.
void StandInCluster::MakeMatch(const StandInPlayer& player, const std::string& tourId, std::int32_t deckSlot, const Json& profile,
                               MatchFound found) {
    UniqueId tour;
    // An id that does not parse is not looked up. The null results here and below are gathered
    // into the one test that refuses the search.
    const auto tourData = UniqueId::TryParse(tourId, tour) ? _config->Tours().Find(tour) : nullptr;
    const auto game = _config->GetGameData() ? _config->GetGameData()->Config() : nullptr;
    const auto* versus = game ? game->Modes().Find(GameMode::Versus) : nullptr;
    if (!tourData || !tourData->Config() || tourData->Config()->Tracks().empty() || !versus || player.decks.empty()) {
        found(std::nullopt, "No track to race in tour " + tourId);
        return;
    }
    const auto& tracks = tourData->Config()->Tracks();
    std::size_t pick = 0;
    {
        std::lock_guard lock(_serversMutex);  // guards the random source too
        // Both ends of the range are included, hence size() - 1; the test above has ruled out an
        // empty list, for which that would wrap around.
        pick = std::uniform_int_distribution<std::size_t>(0, tracks.size() - 1)(_random);
    }
    const auto& track = tracks[pick];
    // An index out of range is moved to the nearest deck: with 3 decks, 7 becomes 2 and -1 becomes
    // 0. There has to be at least one deck, which the test above ensures.
    const auto slot = static_cast<std::size_t>(std::clamp<std::int32_t>(deckSlot, 0, static_cast<std::int32_t>(player.decks.size()) - 1));

    Creation creation;
    creation.people = {player.publicId};
    creation.found = std::move(found);
    auto& request = creation.request;
    request.set_matchid(UniqueId::Generate().ToString());
    request.set_trackid(track.TrackId().ToString());
    request.set_tourid(tourId);
    auto* person = request.add_playerprofiles();
    person->set_publicid(player.publicId);
    person->set_name(player.name);
    person->set_selecteddeck(static_cast<std::int32_t>(slot));
    person->set_isbot(false);
    // The person's decks are all sent in order because selecteddeck is an index into them.
    for (std::size_t deck = 0; deck < player.decks.size(); ++deck) *person->add_decks() = DeckOf(player, deck);
    person->set_flagid(player.flagId);
    person->set_profileimageid(player.profileImageId);
    person->set_trophies(player.TotalTrophies());

    Json profiles = Json::array({profile});
    // The other seats are bots driving the searcher's own deck, so the field is an even one.
    for (std::int32_t seat = 1; seat < versus->MaxPlayers(); ++seat) {
        // Seats count from 1 because the searcher has the first: with MaxPlayers() at 4 the loop
        // adds Bot 1 to Bot 3.
        auto* bot = request.add_playerprofiles();
        bot->set_publicid(UniqueId::Generate().ToString());
        bot->set_name("Bot " + std::to_string(seat));
        // A bot carries a single deck, so its index is 0 whichever slot the searcher chose.
        bot->set_selecteddeck(0);
        bot->set_isbot(true);
        *bot->add_decks() = DeckOf(player, slot);
        const auto flag = _config->RandomFlag();
        const auto image = _config->RandomProfileImage();
        bot->set_flagid(flag ? flag->GetUniqueId().ToString() : player.flagId);
        bot->set_profileimageid(image ? image->GetUniqueId().ToString() : player.profileImageId);
        bot->set_trophies(player.TotalTrophies());
        bot->set_difficultyfactor(BotDifficulty);
        // The bot's profile starts as a copy of the searcher's, so it has the same fields. The
        // overwritten ones are read back from the request, which keeps client and game server in
        // step.
        Json botProfile = profile;
        botProfile["PublicId"] = bot->publicid();
        botProfile["PlayerName"] = bot->name();
        botProfile["IsBot"] = true;
        botProfile["FlagId"] = bot->flagid();
        botProfile["ProfileImageId"] = bot->profileimageid();
        botProfile["BotDifficulty"] = BotDifficulty;
        profiles.push_back(std::move(botProfile));
    }
    // Host and Port are still absent; Create adds them once a game server has taken the match.
    creation.push = {{"Msg", ""}, {"MatchID", request.matchid()}, {"TourID", tourId}, {"MatchProfiles", std::move(profiles)}};

    std::lock_guard lock(_jobsMutex);
    // The flag is tested under the lock that also covers the push. Otherwise a creation could
    // enter the queue after the worker had drained it and left, and its search would get no
    // answer.
    if (_stopping) {
        creation.found(std::nullopt, "The metagame server is stopping");
        return;
    }
    _jobs.push_back(std::move(creation));
    _jobsWake.notify_one();
}

// The lock is held while the queue and the flag are looked at, and released while a creation is
// carried out or answered.
void StandInCluster::WorkerLoop() {
    std::unique_lock lock(_jobsMutex);
    while (true) {
        _jobsWake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        // The wait ends with an empty queue only when stopping, so this is the way out. Creations
        // still queued are handled first: with three left, three searches are answered as failed
        // and then the thread ends.
        if (_jobs.empty()) return;
        Creation creation = std::move(_jobs.front());
        _jobs.pop_front();
        if (_stopping) {
            lock.unlock();
            creation.found(std::nullopt, "The metagame server is stopping");
            lock.lock();
            continue;
        }
        // Without the lock, MakeMatch can go on queuing while this creation waits for its game
        // server.
        lock.unlock();
        Create(creation);
        lock.lock();
    }
}

// Each path through here answers the search exactly once.
void StandInCluster::Create(Creation& creation) {
    std::optional<GameServer> target;
    {
        std::lock_guard lock(_serversMutex);
        if (!_servers.empty()) {
            auto chosen = _servers.begin();
            // A map's iterator moves one step at a time, so advance walks to the pick. The address
            // is copied out, so the server may leave the map during the call.
            std::advance(chosen, std::uniform_int_distribution<std::size_t>(0, _servers.size() - 1)(_random));
            target = chosen->second;
        }
    }
    if (!target) {
        creation.found(std::nullopt, "No game server");
        return;
    }
    const auto& matchId = creation.request.matchid();
    // The fee and the end of the match are only taken for a match that a game server took.
    _standIn.OpenMatch(matchId, creation.request.tourid(), creation.people);
    // The match is opened before this call, so a game server that calls back before its answer
    // arrives finds it open; a failure below closes it again.
    const auto result = _cluster.Rpc(target->id, NLumora::Route::FromString(CreateMatchRoute), creation.request.SerializeAsString());
    protos::CreateMatchResponse response;
    std::string failure;
    // The order counts: the payload is decoded only after a call that went through, and success is
    // read only from a decoded answer.
    if (!result.ok) {
        failure = result.error;
    } else if (!response.ParseFromString(result.payload)) {
        failure = "its answer does not decode";
    } else if (!response.success()) {
        failure = "it refused the match: " + (response.reason().empty() ? std::string("no reason given") : response.reason());
    }
    if (!failure.empty()) {
        Debug::LogError("[StandInCluster] Game server " + target->id + " did not create match " + matchId + ": " + failure);
        _standIn.CloseMatch(matchId);
        // The searcher gets a general reason; the server's id and the exact failure go to the log.
        creation.found(std::nullopt, "The game server did not create the match");
        return;
    }
    Debug::Log("[StandInCluster] Match " + matchId + " created on " + target->id);
    creation.push["Host"] = target->host;
    creation.push["Port"] = target->port;
    creation.found(std::move(creation.push), "");
}

void StandInCluster::ServeHashes(const std::string& payload, const NLumora::LumoraCluster::Reply& reply) const {
    protos::MetagameHashArg request;
    if (!request.ParseFromString(payload)) {
        reply(std::nullopt, "not a MetagameHashArg");
        return;
    }
    const std::vector<std::string> files(request.files().begin(), request.files().end());
    const Json answer = _standIn.Hashes(files);
    protos::MetagameHashResponse response;
    for (const auto& [file, hash] : answer["Hashes"].items()) {
        // A file whose hash is not a text is left out of the response rather than sent empty.
        if (hash.is_string()) (*response.mutable_hashes())[file] = hash.get<std::string>();
    }
    ReplyWith(reply, response);
}

void StandInCluster::ServeFee(const std::string& payload, const NLumora::LumoraCluster::Reply& reply) {
    protos::ChargeMatchFeeRequest request;
    if (!request.ParseFromString(payload)) {
        reply(std::nullopt, "not a ChargeMatchFeeRequest");
        return;
    }
    // A seat that is a bot when the match starts pays nothing, its person included.
    std::vector<std::string> people;
    for (const auto& player : request.players()) {
        if (!player.isbot()) people.push_back(player.publicid());
    }
    // A refused fee is still a proper reply, with success false; the error reply is kept for a
    // request that does not decode.
    const auto answer = _standIn.ChargeTourMatchmakingFee(request.tourid(), people);
    protos::ChargeMatchFeeResponse response;
    response.set_success(!answer.error);
    ReplyWith(reply, response);
}

void StandInCluster::ServeEnd(const std::string& payload, const NLumora::LumoraCluster::Reply& reply) {
    protos::EndMatchRequest request;
    if (!request.ParseFromString(payload)) {
        reply(std::nullopt, "not an EndMatchRequest");
        return;
    }
    std::vector<std::pair<std::string, std::int32_t>> positions;
    for (const auto& player : request.players()) positions.emplace_back(player.playerid(), player.position());
    const auto answer = _standIn.ProcessMatchEnded(request.matchid(), request.tourid(), positions);
    protos::EndMatchResponse response;
    response.set_success(!answer.error);
    ReplyWith(reply, response);
}

}  // namespace torvane::standin
