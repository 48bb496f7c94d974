/*
 * Puts a gameplay server with 96 connection slots under raw ENet datagrams, bare ENet hosts and
 * misbehaving library clients, and watches whether a joined player keeps receiving states, which
 * peers get closed and how much is logged. The fixture opens one match for two known ids; tests
 * join through Join and move time forward with Pump or PumpFor, whose frames run the eachFrame
 * hook and then the server. Tests with their own ENet hosts service them in that hook, and clear
 * it before destroying the hosts. Results are read from the player's state counter, the connection
 * flags and the captured log.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <enet/enet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "config/json/JsonMapping.h"
#include "config/tours/TrackDataJson.h"
#include "net/GameplayClient.h"
#include "net/GameplayServer.h"
#include "net/clock/NetTime.h"
#include "net/netlib/NetLibGameClient.h"
#include "net/netlib/NetLibServer.h"
#include "platform/netlib/EnetHost.h"
#include "platform/netlib/NetClient.h"
#include "support/LogCapture.h"
#include "support/NetLoopback.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;
using platform::netlib::NetClient;
using testing::NetTestMatch;
using testing::PumpUntil;

// Connection slots of a server hosting twelve matches of eight.
constexpr std::size_t kSlots = 96;

// Appends the value's bytes as they lie in memory, so callers convert with htons or htonl first
// wherever network order is needed. T must be a plain type without padding or pointers.
template <typename T>
void Put(std::vector<std::uint8_t>& out, T value) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// What the heap holds, mapped blocks included (ENet maps its larger allocations).
std::size_t HeapBytes() {
    // uordblks leaves out blocks that were mapped directly, so hblkhd is added. The sum covers the
    // whole process, test and server alike, which makes the difference between two readings the
    // useful figure.
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A 52-byte ENet CONNECT as a client sends it first, from a peer that never answers again.
std::vector<std::uint8_t> ConnectDatagram(std::uint16_t n) {
    // The size adds up as a 4-byte header, a 4-byte command header, 4 bytes of peer and session
    // ids and ten 4-byte words: 4 + 4 + 4 + 40 = 52. The argument n also goes into the connect id.
    // ENet takes a repeated connect id from the same address and port as a resend, so n must
    // differ for each handshake that should count as a new one.
    std::vector<std::uint8_t> datagram;
    // In ENet's header the low twelve bits, all set, mean that no peer index has been assigned
    // yet, and the top bit says that a sent time follows.
    Put<std::uint16_t>(datagram, htons(0x8FFF));
    Put<std::uint16_t>(datagram, htons(n));
    datagram.push_back(0x82);
    datagram.push_back(0xFF);
    Put<std::uint16_t>(datagram, htons(1));
    Put<std::uint16_t>(datagram, htons(n));
    datagram.push_back(0xFF);
    datagram.push_back(0xFF);
    for (const std::uint32_t word : {1392u, 32768u, 2u, 0u, 0u, 5000u, 2u, 2u, 0x5EED0000u + n, 0u})
        Put<std::uint32_t>(datagram, htonl(word));
    return datagram;
}

// A UDP socket on another loopback address than the honest player's.
class RawUdp {
public:
    // The port stays zero, so the system picks one. A constructor cannot return a failure, so the
    // outcome of both socket and bind goes into bound, which tests assert before they send.
    explicit RawUdp(const char* address) {
        _socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, address, &local.sin_addr);
        bound = _socket >= 0 && bind(_socket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0;
    }
    ~RawUdp() {
        if (_socket >= 0) close(_socket);
    }
    void SendTo(int port, const std::vector<std::uint8_t>& datagram) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        sendto(_socket, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    }
    bool bound = false;

private:
    int _socket = -1;
};

// The dedicated server's transport (every seat of every match) with one open match, and an
// honest player who joins it and counts the states it receives.
class HostileTransport : public ::testing::Test {
protected:
    void SetUp() override {
        GameplayServerSettings settings;
        // Five seconds is longer than the default three second pump limit. A connected peer that
        // is closed within two seconds, as the flood tests demand, was therefore not closed by the
        // join timer.
        settings.joinGraceSeconds = 5.0;
        server = std::make_unique<GameplayServer>(
            std::make_shared<NetLibServer>(kSlots),
            [this](const UniqueId& id, std::shared_ptr<const TrackData> track, const auto&, const MatchConfig&, auto, auto) {
                match = std::make_shared<NetTestMatch>(id, std::move(track));
                return match;
            },
            settings);
        server->Initialize(0);
        std::vector<std::shared_ptr<MatchProfile>> people;
        // The match is given these two ids. Tests use ana for the honest player and bea for a
        // second one, so the two do not compete for a seat.
        for (const UniqueId& id : {ana, bea}) {
            people.push_back(std::make_shared<MatchProfile>());
            people.back()->PublicId = id;
        }
        const auto track = std::make_shared<TrackData>(ReadJsonText<TrackData>(R"({"id":"5f0e0d5c-0000-4000-8000-000000000002"})"));
        ASSERT_TRUE(server->CreateMatch(matchId, track, people, MatchConfig(), nullptr, {}, {}));
    }
    void TearDown() override {
        server->Stop();
        testing::PumpFor(20ms);
    }

    // The hook runs first, so what a test's own hosts send can be picked up by the server in the
    // same frame. Game time moves 0.02 seconds a frame, however long the frame really took.
    void Frame() {
        if (eachFrame) eachFrame();
        server->Update();
        server->FixedStep(0.02f);
    }
    // The result is false when the limit passes before the condition holds, so callers wrap it in
    // an assertion or test it.
    bool Pump(const std::function<bool()>& condition, std::chrono::milliseconds limit = 3000ms) {
        return PumpUntil(
            condition, [this] { Frame(); }, limit);
    }
    // Kept on the heap because the state callback holds a plain pointer to it; moving the
    // unique_ptr leaves that address unchanged. The client is declared after the transport and is
    // therefore destroyed before it.
    struct Player {
        std::shared_ptr<NetLibGameClient> transport;
        std::unique_ptr<GameplayClient> client;
        int states = 0;
    };
    // A player that has joined and is ready, or null.
    std::unique_ptr<Player> Join(const UniqueId& publicId) {
        auto player = std::make_unique<Player>();
        player->transport = std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>());
        player->client = std::make_unique<GameplayClient>(matchId, "127.0.0.1", server->Port(), player->transport);
        bool accepted = false;
        player->client->Connect(
            publicId, nullptr, [&accepted](const PrepareMatchMessage&) { accepted = true; }, nullptr);
        if (!Pump([&] { return accepted; })) return nullptr;
        // The counter is attached before the player reports ready, so states that follow the
        // report are counted.
        player->client->OnReceiveGameState([raw = player.get()](const GameStateMessage&) { ++raw->states; });
        player->client->SendReadyForMatch();
        return player;
    }
    // HonestKeepsRacing and several tests dereference honest, so this must have returned true
    // before they run.
    bool JoinHonest() {
        honest = Join(ana);
        return honest != nullptr;
    }
    // Asks for five states beyond those already counted. A player whose states had stopped would
    // fail here even with a high count from earlier.
    bool HonestKeepsRacing() {
        const int before = honest->states;
        return Pump([&] { return honest->states >= before + 5; }) && honest->transport->IsConnected();
    }
    // A line counts once, however often it contains the text, and all three log types are
    // searched. Tests use it mainly with an upper bound, to show that a flood does not become a
    // flood of log lines.
    std::size_t LinesWith(std::string_view part) const {
        std::size_t count = 0;
        for (const auto type : {platform::engine::LogType::Log, platform::engine::LogType::Warning, platform::engine::LogType::Error}) {
            for (const std::string& line : log.Lines(type)) count += line.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Members are destroyed in reverse order, so being declared first keeps the log alive until
    // the server and the player are gone.
    testing::LogCapture log;
    const UniqueId ana = UniqueId::Generate();
    const UniqueId bea = UniqueId::Generate();
    const UniqueId matchId = UniqueId::Generate();
    std::shared_ptr<NetTestMatch> match;
    std::unique_ptr<GameplayServer> server;
    std::unique_ptr<Player> honest;
    // Empty unless a test sets it, which Frame checks. The lambdas stored here refer to locals of
    // the test body, so they are cleared before the hosts they service are destroyed.
    std::function<void()> eachFrame;
};

// The 100 handshakes outnumber the 96 slots and none is ever completed. If each one held a slot
// until it timed out, the join below would find the server full. The log bound allows four lines
// for all 100.
TEST_F(HostileTransport, UnfinishedHandshakesLeaveSlotsForPlayers) {
    RawUdp stranger("127.0.0.2");
    ASSERT_TRUE(stranger.bound);
    for (std::uint16_t n = 0; n < 100; ++n) stranger.SendTo(server->Port(), ConnectDatagram(n));
    testing::PumpFor(100ms, [this] { Frame(); });

    EXPECT_TRUE(JoinHonest());
    EXPECT_TRUE(HonestKeepsRacing());
    EXPECT_LE(LinesWith("unfinished handshake"), 4u);
}

// The host looks for unfinished handshakes only after a datagram that could open one: a single
// connect reaching a server that has been quiet for a while still expires.
TEST_F(HostileTransport, AHandshakeOpenedOnAQuietServerExpires) {
    testing::PumpFor(100ms, [this] { Frame(); });
    RawUdp stranger("127.0.0.2");
    ASSERT_TRUE(stranger.bound);
    stranger.SendTo(server->Port(), ConnectDatagram(7));

    // The wait is derived from the host's own timeout with three seconds on top, so it stays long
    // enough if that constant changes. One datagram must lead to exactly one line.
    EXPECT_TRUE(Pump([this] { return LinesWith("unfinished handshake") == 1; },
                     std::chrono::milliseconds(platform::netlib::EnetHost::HalfOpenTimeoutMs) + 3000ms));
}

TEST_F(HostileTransport, PeersThatNeverJoinAndReconnectLeaveSlotsForPlayers) {
    ENetAddress local{};
    enet_address_set_host(&local, "127.0.0.2");
    // With 120 outgoing peers against 96 slots, 24 more want in than the server can hold even
    // before any reconnect.
    ENetHost* swarm = enet_host_create(&local, 120, 2, 0, 0);
    ASSERT_NE(swarm, nullptr);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(server->Port());
    for (int i = 0; i < 120; ++i) enet_host_connect(swarm, &address, 2, 0);
    eachFrame = [&] {
        // A timeout of zero makes the service call return at once, and the loop drains every
        // waiting event. ENet has already reset a peer when it reports the disconnect, so the new
        // connect can reuse that slot of the swarm.
        ENetEvent event{};
        while (enet_host_service(swarm, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) enet_host_connect(swarm, &address, 2, 0);
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
    };
    testing::PumpFor(1000ms, [this] { Frame(); });

    EXPECT_TRUE(JoinHonest());
    EXPECT_TRUE(HonestKeepsRacing());
    // The hook refers to swarm by reference, so it goes first; a later frame would otherwise
    // service a destroyed host.
    eachFrame = {};
    enet_host_destroy(swarm);
}

// 250 peers from sixteen addresses that never join and connect again whenever they are
// closed: a player from another address still gets a slot, and keeps it.
TEST_F(HostileTransport, ASwarmThatReconnectsFromManyAddressesLeavesASlotForAPlayer) {
    constexpr int kAddresses = 16;
    constexpr int kPeers = 250;
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(server->Port());
    std::vector<ENetHost*> swarm;
    for (int a = 0; a < kAddresses; ++a) {
        ENetAddress local{};
        enet_address_set_host(&local, ("127.0.1." + std::to_string(a + 1)).c_str());
        // 250 / 16 rounds down to 15, so one is added. Peers are dealt out in turn and 250 = 15 x
        // 16 + 10, so the first ten hosts need 16 peers and the other six need 15.
        swarm.push_back(enet_host_create(&local, kPeers / kAddresses + 1, 2, 0, 0));
        ASSERT_NE(swarm.back(), nullptr);
    }
    for (int i = 0; i < kPeers; ++i) enet_host_connect(swarm[i % kAddresses], &address, 2, 0);
    eachFrame = [&] {
        for (ENetHost* host : swarm) {
            ENetEvent event{};
            while (enet_host_service(host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_DISCONNECT) enet_host_connect(host, &address, 2, 0);
                if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            }
        }
    };
    // The player should meet a full server, so the test waits until the pool holds all 96
    // connections. Filling it gets ten seconds instead of the default three.
    ASSERT_TRUE(Pump([&] { return server->ConnectionPool()->Connections().size() == kSlots; }, 10000ms));

    // A failed join is recorded without leaving the test, since an ASSERT would return before the
    // hook is cleared and the hosts are destroyed. It also keeps HonestKeepsRacing away from a
    // null player.
    if (JoinHonest()) {
        EXPECT_TRUE(HonestKeepsRacing());
    } else {
        ADD_FAILURE() << "the player did not get a slot";
    }
    eachFrame = {};
    for (ENetHost* host : swarm) enet_host_destroy(host);
}

// Larger than a packet may be: the sender refuses it with an error, and its channel goes on.
struct OversizedMessage final : IMessageBase {
    // 20000 bytes exceed sixteen kilobytes, 16 x 1024 = 16384, by a clear margin. They are written
    // without a length in front.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(20000, 0xAB);
    void Serialize(INetworkWriter& writer) const override { writer.Write(std::span<const std::uint8_t>(bytes)); }
    void Deserialize(INetworkReader&) override {}
};

// Tries both directions. First the server's seat sends an oversized message and then a normal one;
// next the client does the same. The normal one getting through shows that the refusal left the
// channel usable.
TEST_F(HostileTransport, AReliableMessageOverSixteenKilobytesIsRefusedByItsSender) {
    ASSERT_TRUE(JoinHonest());
    int emojis = 0;
    honest->transport->SetMessageCallback(GameplayMsg::Emoji, [&emojis](INetworkReader&) { ++emojis; });
    const auto seat = match->seats.begin()->second.second;

    EXPECT_FALSE(seat->Send(GameplayMsg::Emoji, OversizedMessage()));
    EXPECT_TRUE(seat->Send(GameplayMsg::Emoji, EmojiMessage()));
    EXPECT_TRUE(Pump([&] { return emojis == 1; }));

    honest->transport->Send(GameplayMsg::Emoji, OversizedMessage());
    honest->client->SendEmoji(EmojiMessage());
    // The counter sits on the client's receiving side, so it reaches 2 only when the server sends
    // an emoji back after the client's own.
    EXPECT_TRUE(Pump([&] { return emojis == 2; }));
    EXPECT_EQ(LinesWith("bytes was not sent"), 1u);
    EXPECT_EQ(LinesWith("bytes to connection"), 1u);
    EXPECT_TRUE(honest->transport->IsConnected());
}

TEST_F(HostileTransport, APeerFloodingUnknownKindsIsClosedAndLoggedOnce) {
    ASSERT_TRUE(JoinHonest());
    NetClient stranger;
    stranger.Connect("127.0.0.1", static_cast<std::uint16_t>(server->Port()));
    ASSERT_TRUE(Pump([&] { return stranger.IsConnected(); }));
    // No frame runs between these sends. The stranger has connected but not joined, and the two
    // second limit below is shorter than the five second join grace, so the close has to come from
    // the flood.
    for (int i = 0; i < 5000; ++i) stranger.Send(0x4D4D, 0, {});

    EXPECT_TRUE(Pump([&] { return !stranger.IsConnected(); }, 2000ms));
    EXPECT_TRUE(HonestKeepsRacing());
    EXPECT_LE(LinesWith("No handler for message kind"), 2u);
}

// Each datagram claims to be the first piece of a packet in 1048576 pieces. ENet keeps one bit per
// piece, which is 1048576 / 8 = 128 KB a packet, so 500 accepted claims would take over 60 MB,
// against the 4 MB of growth allowed at the end.
TEST_F(HostileTransport, FragmentsClaimingAMillionPiecesCostNoMemory) {
    ASSERT_TRUE(JoinHonest());
    ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(client, nullptr);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(server->Port());
    ENetPeer* peer = enet_host_connect(client, &address, 2, 0);
    bool closed = false;
    eachFrame = [&] {
        ENetEvent event{};
        while (enet_host_service(client, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) closed = true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
    };
    // The peer index and session used in the forged headers are known only once the handshake is
    // complete.
    ASSERT_TRUE(Pump([&] { return peer->state == ENET_PEER_STATE_CONNECTED; }));

    // Read after both connections stand, so their own buffers are not counted as growth.
    const std::size_t heapBefore = HeapBytes();
    for (std::uint16_t n = 1; n <= 500 && !closed; ++n) {
        std::vector<std::uint8_t> datagram;
        // The index fills the low twelve bits and the session sits above them: index 3 with
        // session 1 gives 3 + 4096 = 4099. ENet drops a datagram whose session does not match the
        // peer.
        Put<std::uint16_t>(datagram, htons(static_cast<std::uint16_t>(peer->outgoingPeerID | (peer->outgoingSessionID << 12))));
        datagram.push_back(static_cast<std::uint8_t>(ENET_PROTOCOL_COMMAND_SEND_FRAGMENT) |
                           static_cast<std::uint8_t>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE));
        datagram.push_back(0);
        // The number n is both the command's sequence number and the start of the fragmented
        // packet, so each datagram opens a new packet instead of adding to the last.
        Put<std::uint16_t>(datagram, htons(n));
        Put<std::uint16_t>(datagram, htons(n));
        Put<std::uint16_t>(datagram, htons(1));
        for (const std::uint32_t word : {1048576u, 0u, 16384u, 0u}) Put<std::uint32_t>(datagram, htonl(word));
        datagram.push_back(0xAB);
        ENetBuffer buffer{datagram.data(), datagram.size()};
        // Goes out through the host's own socket, past ENet's queue, so it carries the address and
        // port the server knows for this peer.
        enet_socket_send(client->socket, &peer->address, &buffer, 1);
        // Letting frames run after every 50 datagrams has the server read them before they pile up
        // in the socket, and lets the hook notice a close, which ends the loop.
        if (n % 50 == 0) testing::PumpFor(5ms, [this] { Frame(); });
    }
    EXPECT_TRUE(Pump([&] { return closed; }, 2000ms));
    const std::size_t heapAfter = HeapBytes();
    EXPECT_LT(heapAfter, heapBefore + 4 * 1024 * 1024) << (heapAfter - heapBefore) / 1024 << " KB more";
    EXPECT_TRUE(HonestKeepsRacing());
    EXPECT_LE(LinesWith("fragments of a"), 2u);
    eachFrame = {};
    enet_host_destroy(client);
}

// A stranger writes every peer index into faulty datagrams: the faults are not held against the
// peers whose index it borrowed.
TEST_F(HostileTransport, FaultsSentUnderAnotherPeersIndexDoNotCloseThatPeer) {
    ASSERT_TRUE(JoinHonest());
    RawUdp stranger("127.0.0.2");
    ASSERT_TRUE(stranger.bound);
    // Each round sends one faulty datagram per index, so every index gets twice FaultLimit of
    // them. Were they charged to the peer that owns the index, the honest player would be over the
    // limit.
    for (int round = 0; round < 2 * static_cast<int>(platform::netlib::EnetHost::FaultLimit); ++round) {
        // The range runs over the slots for players plus the ones kept for half-open handshakes,
        // so the honest player's index is included without having to be known.
        for (std::uint16_t index = 0; index < kSlots + platform::netlib::EnetHost::HalfOpenSlots; ++index) {
            std::vector<std::uint8_t> datagram;
            Put<std::uint16_t>(datagram, htons(index));
            datagram.push_back(static_cast<std::uint8_t>(ENET_PROTOCOL_COMMAND_SEND_FRAGMENT) |
                               static_cast<std::uint8_t>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE));
            datagram.push_back(0);
            Put<std::uint16_t>(datagram, htons(1));
            Put<std::uint16_t>(datagram, htons(1));
            Put<std::uint16_t>(datagram, htons(1));
            for (const std::uint32_t word : {1048576u, 0u, 16384u, 0u}) Put<std::uint32_t>(datagram, htonl(word));
            datagram.push_back(0xAB);
            stranger.SendTo(server->Port(), datagram);
        }
        testing::PumpFor(2ms, [this] { Frame(); });
    }
    EXPECT_TRUE(HonestKeepsRacing());
}

// Both cases come from a peer that holds a seat, so the join timer is not what closes it. Each
// case joins as bea, sends 3000 refused requests, and may add at most two error lines.
TEST_F(HostileTransport, AJoinedPeerRepeatingRefusedRequestsIsClosed) {
    ASSERT_TRUE(JoinHonest());
    struct Case {
        const char* name;
        std::function<void(Player&)> send;
    };
    const Case cases[] = {
        {"repeated joins",
         [this](Player& player) {
             RequestJoinMatchMessage join;
             join.MatchId = matchId;
             join.PublicId = bea;
             player.transport->Send(GameplayMsg::RequestJoinMatch, join);
         }},
        {"abilities of no slot",
         [](Player& player) {
             UseAbilityMessage ability;
             ability.AbilityIndex = 99;
             player.client->SendUseAbility(ability);
         }},
    };
    for (const Case& c : cases) {
        auto hostile = Join(bea);
        ASSERT_TRUE(hostile) << c.name;
        // The log is shared by all cases, so each one measures from its own starting count.
        const std::size_t linesBefore = log.Lines(platform::engine::LogType::Error).size();
        for (int i = 0; i < 3000; ++i) c.send(*hostile);
        EXPECT_TRUE(Pump([&] { return !hostile->transport->IsConnected(); })) << c.name;
        EXPECT_LE(log.Lines(platform::engine::LogType::Error).size(), linesBefore + 2) << c.name;
        EXPECT_TRUE(HonestKeepsRacing()) << c.name;
        // The client would join again on its own; the seat must be free for the next case.
        hostile.reset();
        // One seat left means that only the honest player remains. Without this wait the next case
        // could try to join while bea's old seat is still taken.
        ASSERT_TRUE(Pump([&] { return match->seats.size() == 1; })) << c.name;
    }
}

TEST_F(HostileTransport, PlayersOfAnEndedMatchGoBackUnderTheJoinTimer) {
    ASSERT_TRUE(JoinHonest());
    match->End();
    // The join grace is five seconds, so the default three second limit would give up before the
    // timer could fire; seven leaves two seconds to spare.
    EXPECT_TRUE(Pump([&] { return !honest->transport->IsConnected(); }, 7000ms));
}

// A server that is never empty for ten days still gives a new race times its players believe.
TEST_F(HostileTransport, AMatchMadeAfterTenDaysOfUptimeAnswersClockPingsInItsOwnTime) {
    // The source captures shift by reference, so assigning it later moves the clock at once,
    // without waiting.
    double shift = 0.0;
    NetTime::SetStopwatchSource(
        [&shift] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() + shift; });
    server->Initialize(0);
    // The jump is 20 x 86400 = 1728000 seconds. Near that value neighbouring floats are 0.125
    // apart, too coarse for race times, which is why a new match needs a clock of its own.
    shift = 20 * 86400.0;
    const UniqueId lateMatch = UniqueId::Generate();
    const auto people = std::vector<std::shared_ptr<MatchProfile>>{std::make_shared<MatchProfile>()};
    people[0]->PublicId = bea;
    const auto track = std::make_shared<TrackData>(ReadJsonText<TrackData>(R"({"id":"5f0e0d5c-0000-4000-8000-000000000002"})"));
    ASSERT_TRUE(server->CreateMatch(lateMatch, track, people, MatchConfig(), nullptr, {}, {}));

    // The library client alone: the gameplay client would restart this process's one stopwatch.
    auto transport = std::make_shared<NetLibGameClient>(std::make_unique<NetLibGameClient::Connector>());
    bool connected = false;
    bool prepared = false;
    // Optional, so that an answer of zero, which is a valid time, differs from no answer.
    std::optional<float> serverTime;
    transport->Connect(
        "127.0.0.1", server->Port(), [&connected] { connected = true; }, nullptr);
    ASSERT_TRUE(Pump([&] { return connected; }));
    transport->On<PrepareMatchMessage>(GameplayMsg::PrepareMatch, [&prepared](const PrepareMatchMessage&) { prepared = true; });
    transport->On<SyncTimeMessage>(NetTime::SyncTime, [&serverTime](const SyncTimeMessage& pong) { serverTime = pong.ServerTime; });
    RequestJoinMatchMessage join;
    join.MatchId = lateMatch;
    join.PublicId = bea;
    transport->Send(GameplayMsg::RequestJoinMatch, join);
    // Before the join is accepted the connection belongs to no match, so the ping waits for this.
    ASSERT_TRUE(Pump([&] { return prepared; }));
    transport->Send(NetTime::SyncTime, SyncTimeMessage(1.0f, 0.0f));
    ASSERT_TRUE(Pump([&] { return serverTime.has_value(); }));
    // The match is only seconds old, so its time lies well under a minute. An answer in server
    // uptime would be about 1728000.
    EXPECT_GE(*serverTime, 0.0f);
    EXPECT_LT(*serverTime, 60.0f);
    // The source is shared by the whole process and refers to the local shift, so the default goes
    // back before the test returns.
    NetTime::SetStopwatchSource({});
}

}  // namespace
}  // namespace torvane
