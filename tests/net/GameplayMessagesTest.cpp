/*
 * Pins the byte layout of the gameplay messages and the limits their readers enforce. Messages are
 * encoded to a payload and compared with hex text, or read back from a payload that a helper has
 * built, some of them damaged on purpose. Two parameterized suites hold the tables: one compares
 * exact bytes, the other expects reading to throw. The remaining tests cover the frame around a
 * payload, the cap of 30 inputs in a batch, and the largest race state that is accepted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/core/Exceptions.h"
#include "net/messages/GameplayMessages.h"
#include "net/messages/GameplayMsg.h"
#include "net/messages/NetworkMessageList.h"
#include "net/netlib/NetLibExtension.h"
#include "platform/netlib/NetReader.h"
#include "simulation/UserInput.h"
#include "support/LogCapture.h"
#include "support/NetWire.h"

namespace torvane {
namespace {

using testing::Concat;
using testing::Hex;
using testing::PayloadOf;
using testing::ReadPayload;

const UniqueId kCountingId("00112233-4455-6677-8899-aabbccddeeff");
// The bytes follow the order of the id's text and no two are alike, so swapping the bytes of a
// group would show up at once.
const std::vector<std::uint8_t> kCountingBytes = Hex("00112233445566778899AABBCCDDEEFF");

struct GoldenCase {
    const char* name;
    // A function and not a finished payload, so the message is built and encoded while its own
    // test runs.
    std::function<std::vector<std::uint8_t>()> encode;
    std::vector<std::uint8_t> bytes;
};

class GameplayMessageBytes : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GameplayMessageBytes, MatchTheWireTable) { EXPECT_EQ(GetParam().encode(), GetParam().bytes) << GetParam().name; }

// Numbers are little-endian: 404 is 0x194 and becomes 94 01 00 00, and 1.0f is 0x3F800000 and
// becomes 00 00 80 3F. A string is preceded by its length plus one in two bytes, so the 16
// characters of the error text give 11 00, which is 17.
INSTANTIATE_TEST_SUITE_P(
    EveryBody, GameplayMessageBytes,
    ::testing::Values(
        GoldenCase{"null", [] { return PayloadOf(NullMessage()); }, {}},
        GoldenCase{"connection error", [] { return PayloadOf(ConnectionErrorMessage(404, "Match not found.")); },
                   Concat({Hex("94010000 1100"), std::vector<std::uint8_t>({'M', 'a', 't', 'c', 'h', ' ', 'n', 'o', 't', ' ', 'f', 'o', 'u', 'n', 'd', '.'})})},
        GoldenCase{"join request as the client builds it",
                   [] {
                       // Only the two ids are set. The other fields still take up space, 2 and 16
                       // zero bytes, for a body of 16 + 16 + 2 + 16 = 50.
                       RequestJoinMatchMessage request;
                       request.MatchId = kCountingId;
                       request.PublicId = kCountingId;
                       return PayloadOf(request);
                   },
                   Concat({kCountingBytes, kCountingBytes, Hex("0000"), std::vector<std::uint8_t>(16, 0)})},
        GoldenCase{"prepare match",
                   [] {
                       PrepareMatchMessage prepare;
                       prepare.trackId = kCountingId;
                       prepare.ServerTime = 1.0f;
                       return PayloadOf(prepare);
                   },
                   Concat({kCountingBytes, Hex("0000803F")})},
        GoldenCase{"left match",
                   [] {
                       LeftMatchMessage left;
                       // A negative id checks the sign: -2 in two bytes is 0xFFFE, written FE FF.
                       left.ClientId = -2;
                       return PayloadOf(left);
                   },
                   Hex("FEFF")},
        GoldenCase{"game state of a race without cars",
                   [] {
                       auto state = std::make_shared<RaceState>();
                       // Racing is written as 3 in two bytes, followed by the race time. With no
                       // cars added, five zero bytes complete the body.
                       state->SetCurrentState(RaceState::State::Racing);
                       state->RaceTime = 1.0f;
                       return PayloadOf(GameStateMessage(state));
                   },
                   Hex("0300 0000803F 00000000 00")},
        GoldenCase{"countdown",
                   [] {
                       CountdownMessage countdown;
                       countdown.StartTime = 1.0f;
                       return PayloadOf(countdown);
                   },
                   Hex("0000803F")},
        GoldenCase{"sync time", [] { return PayloadOf(SyncTimeMessage(1.0f, -2.0f)); }, Hex("0000803F 000000C0")},
        GoldenCase{"emoji",
                   [] {
                       EmojiMessage emoji;
                       // The emoji takes four bytes and the client id two, although both hold
                       // small numbers here.
                       emoji.EmojiId = 3;
                       emoji.ClientID = 11;
                       return PayloadOf(emoji);
                   },
                   Hex("03000000 0B00")},
        GoldenCase{"use ability",
                   [] {
                       UseAbilityMessage ability;
                       ability.AbilityIndex = 2;
                       // netId and owner get different values, 11 and 12, so exchanging these
                       // two-byte fields would change the bytes. The whole body is 4 + 2 + 4 + 2 +
                       // 12 = 24 bytes.
                       ability.netId = 11;
                       ability.netTime = 1.0f;
                       ability.owner = 12;
                       ability.position = {1.0f, -2.0f, 0.0f};
                       return PayloadOf(ability);
                   },
                   Hex("02000000 0B00 0000803F 0C00 0000803F 000000C0 00000000")},
        GoldenCase{"destroy ability",
                   [] {
                       DestroyAbilityMessage destroy;
                       destroy.netId = 11;
                       return PayloadOf(destroy);
                   },
                   Hex("0B00")}));

TEST(GameplayMessages, ReadyForMatchFramesAsTheIdAndALengthOfOne) {
    platform::netlib::NetWriter writer;
    NetLibExtension::WriteNetLibMessage(writer, GameplayMsg::ReadyForMatch, NullMessage());
    // The id 1010 is 0x03F2, written F2 03. The length field holds the payload size plus one, so
    // an empty payload is framed with 1 and not 0.
    EXPECT_EQ(std::vector<std::uint8_t>(writer.Data().begin(), writer.Data().end()), Hex("F203 01000000"));
}

TEST(GameplayMessages, JoinRequestIsFiftyBytesAndTheServerReadsItsIds) {
    RequestJoinMatchMessage request;
    request.MatchId = kCountingId;
    // A random id that differs from MatchId, so a reader that exchanged the two would fail the
    // comparisons.
    request.PublicId = UniqueId::Generate();
    const auto payload = PayloadOf(request);
    ASSERT_EQ(payload.size(), 50u);
    const auto read = ReadPayload<RequestJoinMatchMessage>(payload);
    EXPECT_EQ(read.MatchId, request.MatchId);
    EXPECT_EQ(read.PublicId, request.PublicId);
}

TEST(GameplayMessages, JoinedMatchEndsWithSpawnSlotThenClientId) {
    JoinedMatchMessage joined;
    joined.ClientId = 11;
    joined.SpawnSlot = 2;
    joined.Profile->PlayerName = "Ana";
    const auto payload = PayloadOf(joined);
    // Stops the test before end() - 6 could point in front of the payload's start.
    ASSERT_GE(payload.size(), 6u);
    // The last six bytes are the slot 2 in four bytes and the client id 11 in two; the profile's
    // variable length lies ahead of them.
    EXPECT_EQ(std::vector<std::uint8_t>(payload.end() - 6, payload.end()), Hex("02000000 0B00"));
    const auto read = ReadPayload<JoinedMatchMessage>(payload);
    EXPECT_EQ(read.ClientId, 11);
    EXPECT_EQ(read.SpawnSlot, 2);
    EXPECT_EQ(read.Profile->PlayerName, "Ana");
}

UserInput InputOfTick(std::uint32_t tick) {
    UserInput input;
    // The tick marks each input, so a test can tell which one ended up at a given index.
    input.Tick = tick;
    input.Thrust = 1.0f;
    return input;
}

TEST(InputBatch, ThirtyInputsFill2528BytesAndTheThirtyFirstIsDroppedWithAWarning) {
    testing::LogCapture log;
    NetworkMessageList<UserInput> batch;
    for (std::uint32_t tick = 1; tick <= 31; ++tick) batch.Add(InputOfTick(tick));
    EXPECT_EQ(batch.Count(), 30);
    EXPECT_TRUE(log.Contains("MAX BUFFER REACHED"));
    // A batch is a four-byte count, 84 bytes for each input and a four-byte time stamp: 4 + 30 *
    // 84 + 4 = 2528.
    EXPECT_EQ(PayloadOf(batch).size(), 4u + 30u * 84u + 4u);
}

// The payload of a batch claiming count inputs with the inputs and the time stamp after them.
std::vector<std::uint8_t> BatchPayload(std::int32_t count, float timeStamp) {
    platform::netlib::NetWriter writer;
    NetLibWriterWrapper wrapper(writer);
    // Writes the fields by hand because Add stops at 30 inputs and could not produce a larger
    // count. Ticks start at 1, so the input at index i has tick i + 1.
    wrapper.Write(count);
    for (std::int32_t i = 0; i < count; ++i) InputOfTick(static_cast<std::uint32_t>(i + 1)).Serialize(wrapper);
    wrapper.Write(timeStamp);
    return {writer.Data().begin(), writer.Data().end()};
}

TEST(InputBatch, ABatchOfThirtyFiveKeepsThirtyAndStillReadsItsTimeStamp) {
    testing::LogCapture log;
    // Inputs 31 to 35 have to be read past even though they are not kept; otherwise the time stamp
    // would be taken from the bytes of input 31 and would not be 2.5.
    const auto read = ReadPayload<NetworkMessageList<UserInput>>(BatchPayload(35, 2.5f));
    EXPECT_EQ(read.Count(), 30);
    EXPECT_EQ(read[29].Tick, 30u);
    EXPECT_FLOAT_EQ(read.TimeStamp(), 2.5f);
}

TEST(InputBatch, ANegativeCountReadsNoItems) {
    // The count is -1 and the next four bytes are already the time stamp 1.0, so treating the
    // count as zero leaves the reader at the right place.
    const auto read = ReadPayload<NetworkMessageList<UserInput>>(Concat({Hex("FFFFFFFF"), Hex("0000803F")}));
    EXPECT_EQ(read.Count(), 0);
    EXPECT_FLOAT_EQ(read.TimeStamp(), 1.0f);
}

// A race state of the given cars, each with the given number of cooldowns.
std::vector<std::uint8_t> RaceStatePayload(int cars, int cooldowns) {
    auto state = std::make_shared<RaceState>();
    state->carStates = std::make_shared<RaceState::CarStates>();
    for (int i = 0; i < cars; ++i) {
        auto car = std::make_shared<RaceCarState>();
        // Each car needs its own id because the id is also the key in carStates; they run upward
        // from 11.
        car->clientId = static_cast<std::int16_t>(11 + i);
        car->AbilitiesCooldown.assign(static_cast<std::size_t>(cooldowns), 0.0f);
        state->carStates->Add(car->clientId, car);
    }
    return PayloadOf(GameStateMessage(state));
}

TEST(GameStateLimits, EightCarsOfThreeAbilitiesReadBack) {
    // Eight cars and three cooldowns are the largest values accepted: the table below expects nine
    // cars or four cooldowns to be refused.
    EXPECT_EQ(ReadPayload<GameStateMessage>(RaceStatePayload(8, 3)).RaceState->carStates->Count(), 8u);
}

// Payloads a peer may send that must be refused whole: each would otherwise be trusted or
// make the reader allocate for what the bytes cannot hold.
struct RefusedCase {
    const char* name;
    std::function<void()> read;
};

class RefusedPayload : public ::testing::TestWithParam<RefusedCase> {};

// Any exception type passes here, so the suite pins that a payload is refused but not how.
TEST_P(RefusedPayload, Throws) { EXPECT_ANY_THROW(GetParam().read()) << GetParam().name; }

// The values in hex: FF 7F announces a string length of 0x7FFF with a single byte behind it, 00 00
// C0 7F is the float 0x7FC00000, which is not a number, and 00 00 80 7F is 0x7F800000, infinity.
// An emoji body is six bytes, so a seventh is one too many.
INSTANTIATE_TEST_SUITE_P(
    HostileBytes, RefusedPayload,
    ::testing::Values(RefusedCase{"trailing byte after an emoji", [] { ReadPayload<EmojiMessage>(Hex("03000000 0B00 00")); }},
                      RefusedCase{"trailing bytes after a null message", [] { ReadPayload<NullMessage>(Hex("00")); }},
                      RefusedCase{"truncated prepare", [] { ReadPayload<PrepareMatchMessage>(Hex("0011")); }},
                      RefusedCase{
                          "batch claiming a million inputs",
                          [] {
                              // 40 42 0F 00 is 1,000,000, but the 88 bytes that follow hold one
                              // input of 84 bytes and a time stamp of 4.
                              ReadPayload<NetworkMessageList<UserInput>>(Concat({Hex("40420F00"), std::vector<std::uint8_t>(88, 0)}));
                          }},
                      RefusedCase{"batch whose time stamp is missing",
                                  [] {
                                      auto bytes = BatchPayload(1, 0.0f);
                                      // Cuts off exactly the four bytes of the time stamp, leaving
                                      // the count and its one input whole, so the refusal can only
                                      // come from the missing stamp.
                                      bytes.erase(bytes.end() - 4, bytes.end());
                                      ReadPayload<NetworkMessageList<UserInput>>(bytes);
                                  }},
                      RefusedCase{"string longer than its message", [] { ReadPayload<ConnectionErrorMessage>(Hex("94010000 FF7F 41")); }},
                      RefusedCase{"ability at a position that is not a number",
                                  [] { ReadPayload<UseAbilityMessage>(Hex("02000000 0B00 0000803F 0C00 0000C07F 00000000 00000000")); }},
                      RefusedCase{"race state of nine cars", [] { ReadPayload<GameStateMessage>(RaceStatePayload(9, 3)); }},
                      RefusedCase{"race state with a car of four abilities", [] { ReadPayload<GameStateMessage>(RaceStatePayload(2, 4)); }},
                      RefusedCase{"countdown at infinity", [] { ReadPayload<CountdownMessage>(Hex("0000807F")); }}));

TEST(GameplayMsgNames, NameTheTableAndNotTheClockId) {
    EXPECT_EQ(GameplayMsg::GetMsgName(5015), "GameState");
    // An id without a name in the table throws instead of yielding an empty or made-up name.
    EXPECT_THROW(GameplayMsg::GetMsgName(5025), KeyNotFoundException);
}

TEST(NetLibFraming, RefusesABlockLongerThanTheDatagramAndBytesAfterIt) {
    // The length field 5 stands for a payload of 4 bytes, but only 2 follow, so the reader runs
    // out of data.
    const auto claimsMore = Hex("F203 05000000 0102");
    platform::netlib::NetReader shortReader(claimsMore);
    EXPECT_THROW(NetLibExtension::ReadNetLibMessage(shortReader), platform::netlib::EndOfDataError);
    // The length field 1 stands for an empty payload, so FF is left over. This is a format error,
    // a different type from running out of data.
    const auto trailing = Hex("F203 01000000 FF");
    platform::netlib::NetReader trailingReader(trailing);
    EXPECT_THROW(NetLibExtension::ReadNetLibMessage(trailingReader), FormatException);
}

}  // namespace
}  // namespace torvane
