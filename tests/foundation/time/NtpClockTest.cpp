/*
 * Tests the SNTP clock, first its two static decoding functions on bare values, then whole
 * exchanges with a UDP server on loopback. Sync picks the next server name, the injected resolver
 * maps it to an address, and the answer is checked before the clock becomes Ready. This happens in
 * the background, so tests wait on Ready, Busy, the log or the server's request list. The data
 * shared with that work is atomic or guarded by a mutex.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/time/NtpClock.h"
#include "support/FakeDeviceClock.h"
#include "support/LogCapture.h"
#include "support/SntpTestServer.h"
#include "support/WaitFor.h"

namespace Oxbel::Core::Ntp {
namespace {

using torvane::DateTime;
using torvane::TimeSpan;
using torvane::testing::FakeDeviceClock;
using torvane::testing::LogCapture;
using torvane::testing::SntpTestServer;
using torvane::testing::WaitFor;

DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, std::int64_t fraction = 0) {
    return *DateTime::FromCivil({year, month, day, hour, minute, second, fraction});
}

// NTP seconds count from 1900, so 3,913,056,000 less 2,208,988,800 gives Unix second
// 1,704,067,200, the start of 2024. The fraction is in units of 1/2^32 s: 1 << 31 is 500 ms. The
// largest fraction is just under a second and is cut to 999 ms, or 9,990,000 ticks, never rounded
// into the next second.
TEST(NtpClock, ConvertsTransmitStampsToWholeMilliseconds) {
    EXPECT_EQ(NtpClock::FromTimestamp(3'913'056'000u, 1u << 31), At(2024, 1, 1, 0, 0, 0, 5'000'000));
    EXPECT_EQ(NtpClock::FromTimestamp(3'913'056'000u, 0xFFFF'FFFFu), At(2024, 1, 1, 0, 0, 0, 9'990'000));
    EXPECT_EQ(NtpClock::FromTimestamp(0, 0), At(1900, 1, 1));
    EXPECT_EQ(NtpClock::FromTimestamp(0xFFFF'FFFFu, 0), At(2036, 2, 7, 6, 28, 15));
}

TEST(NtpClock, RefusesAnswersThatCarryNoValidTime) {
    const DateTime earliest = At(2026, 12, 1);
    const std::uint32_t now = SntpTestServer::NtpSeconds(1'800'000'000);  // 2027-01-15
    auto good = SntpTestServer::Answer(now, 0);
    // The cases below are mostly this answer with one byte changed. It must be accepted first, or
    // their refusal would prove nothing.
    ASSERT_EQ(NtpClock::ReadAnswer(good, earliest), *DateTime::FromUnixSeconds(1'800'000'000));

    struct Case {
        const char* fault;
        std::vector<std::uint8_t> answer;
    };
    std::vector<Case> cases = {
        {"short", std::vector<std::uint8_t>(good.begin(), good.begin() + 47)},
        {"empty", {}},
        {"client mode",
         [&] {
             auto a = good;
             // The first byte packs leap indicator, version and mode as 2, 3 and 3 bits. 0x23 is
             // version 4 with mode 3, a client's request and not a server's answer.
             a[0] = 0x23;
             return a;
         }()},
        {"unsynchronised",
         [&] {
             auto a = good;
             // Leap indicator 3 means the server's own clock is not synchronised; version 4 and
             // server mode are still right.
             a[0] = 0xE4;
             return a;
         }()},
        {"version zero",
         [&] {
             auto a = good;
             // Server mode with version 0.
             a[0] = 0x04;
             return a;
         }()},
        {"kiss of death",
         [&] {
             auto a = good;
             // Byte 1 is the stratum. Zero marks a kiss-o'-death packet, which carries a refusal
             // and no usable time.
             a[1] = 0;
             return a;
         }()},
        {"zero stamp", SntpTestServer::Answer(0, 0)},
        {"before the build", SntpTestServer::Answer(3'913'056'000u, 0)},
        {"garbage", std::vector<std::uint8_t>(48, 0xFF)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(NtpClock::ReadAnswer(c.answer, earliest)) << c.fault;
    }
}

class NtpClockTest : public ::testing::Test {
protected:
    // The resolver captures the fixture, so a clock must not outlive it. Each test keeps its clock
    // as a local, which is destroyed before the members used here.
    NtpClockSettings Settings(std::vector<std::string> servers) {
        NtpClockSettings settings;
        settings.servers = std::move(servers);
        settings.port = _server.Port();
        settings.earliestValidTime = At(2026, 12, 1);
        settings.resolve = [this](const std::string& host) {
            // Lookups can run on a background thread while the test reads the list, so both sides
            // take the lock.
            std::lock_guard lock(_mutex);
            _lookedUp.push_back(host);
            NtpLookup lookup;
            // Two different failures: "unknown" gives no address and no error, "failing" gives an
            // error text. Any other name leads to loopback, where the test server listens.
            if (host == "unknown") return lookup;
            if (host == "failing") {
                lookup.error = "Name or service not known";
                return lookup;
            }
            in_addr loopback{};
            loopback.s_addr = htonl(INADDR_LOOPBACK);
            lookup.addresses.push_back(loopback);
            return lookup;
        };
        return settings;
    }

    // Returns a copy made under the lock, so the caller can compare it while lookups go on.
    std::vector<std::string> LookedUp() {
        std::lock_guard lock(_mutex);
        return _lookedUp;
    }

    // The server's handler reads these two values while tests change them, hence the atomics. They
    // are declared before _server so that they outlive it.
    std::atomic<std::uint32_t> _answerSeconds{SntpTestServer::NtpSeconds(1'800'000'000)};
    std::atomic<bool> _answerWell{true};
    SntpTestServer _server{[this](const std::vector<std::uint8_t>&) {
        if (!_answerWell) return SntpTestServer::Answer(0, 0);
        // Half a second is added to the stamp, so a correct clock shows 1,800,000,000,500 ms and a
        // lost fraction would be noticed.
        return SntpTestServer::Answer(_answerSeconds.load(), 1u << 31);
    }};
    FakeDeviceClock _clock{At(2027, 1, 15)};
    std::mutex _mutex;
    std::vector<std::string> _lookedUp;
};

TEST_F(NtpClockTest, AsksTheServerAndPublishesItsTime) {
    NtpClock clock(Settings({"a", "b"}), _clock);
    EXPECT_FALSE(clock.Ready());
    clock.Sync();
    ASSERT_TRUE(WaitFor([&] { return clock.Ready(); }));

    EXPECT_EQ(clock.ServerTime(), *DateTime::FromUnixMilliseconds(1'800'000'000'500));
    EXPECT_EQ(clock.LastAnswer().receivedAt, _clock.Monotonic());
    auto requests = _server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // A request is 48 bytes, all zero but the first, which holds version 4 and client mode.
    std::vector<std::uint8_t> expected(48, 0);
    expected[0] = 0x23;
    EXPECT_EQ(requests[0], expected);
}

TEST_F(NtpClockTest, RotatesThroughTheTenServersStartingWithTheSecond) {
    std::vector<std::string> servers;
    for (int i = 0; i < 10; ++i) servers.push_back("server-" + std::to_string(i));
    NtpClock clock(Settings(servers), _clock);

    for (int sync = 0; sync < 11; ++sync) {
        clock.Sync();
        // Without this check an old Ready could end the wait below at once, and the next Sync
        // would start before this one had its answer.
        ASSERT_FALSE(clock.Ready());
        ASSERT_TRUE(WaitFor([&] { return clock.Ready(); })) << sync;
    }
    std::vector<std::string> expected;
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}) expected.push_back("server-" + std::to_string(i));
    EXPECT_EQ(LookedUp(), expected);
    EXPECT_EQ(_server.Requests().size(), 11u);
}

TEST_F(NtpClockTest, BadAnswerDoesNotMakeTheClockReady) {
    LogCapture log;
    // The server now sends a zero stamp, which is refused. Ready will not come, so the wait is for
    // the warning.
    _answerWell = false;
    NtpClock clock(Settings({"a", "b"}), _clock);
    clock.Sync();
    ASSERT_TRUE(WaitFor([&] { return !log.Warnings().empty(); }));
    EXPECT_FALSE(clock.Ready());
    EXPECT_EQ(_server.Requests().size(), 1u);

    _answerWell = true;
    clock.Sync();
    EXPECT_TRUE(WaitFor([&] { return clock.Ready(); }));
}

TEST_F(NtpClockTest, FailedLookupsAreLoggedAndLeaveTheClockWaiting) {
    LogCapture log;
    // Rotation starts with the second name, so the two calls look up "unknown" and then "failing";
    // "x" is not reached. Waiting for each warning before the next Sync fixes their order.
    NtpClock clock(Settings({"x", "unknown", "failing"}), _clock);
    clock.Sync();
    ASSERT_TRUE(WaitFor([&] { return log.Warnings().size() == 1; }));
    clock.Sync();
    ASSERT_TRUE(WaitFor([&] { return log.Warnings().size() == 2; }));

    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"[Game] No NTP server found!",
                                                        "[Game] Exception occurred acquiring NTP server: Name or service not known"}));
    EXPECT_FALSE(clock.Ready());
    EXPECT_TRUE(_server.Requests().empty());
}

TEST_F(NtpClockTest, AnAttemptThatGetsNoAnswerEndsAtItsTimeout) {
    LogCapture log;
    // An empty answer makes this server note the request but send nothing back.
    SntpTestServer silent([](const std::vector<std::uint8_t>&) { return std::vector<std::uint8_t>(); });
    auto settings = Settings({"a", "b"});
    settings.port = silent.Port();
    settings.answerTimeout = std::chrono::milliseconds(100);
    NtpClock clock(std::move(settings), _clock);
    clock.Sync();
    // A second Sync does not cancel the first: the attempts go to b and then a, and Busy holds
    // until both have ended.
    clock.Sync();
    ASSERT_TRUE(WaitFor([&] { return !clock.Busy(); }));
    EXPECT_FALSE(clock.Ready());
    EXPECT_EQ(silent.Requests().size(), 2u);
    // The two attempts run side by side; their warnings come in either order.
    auto warnings = log.Warnings();
    std::sort(warnings.begin(), warnings.end());
    EXPECT_EQ(warnings, (std::vector<std::string>{"[Game] NTP server a did not answer within 100 ms",
                                                  "[Game] NTP server b did not answer within 100 ms"}));
}

TEST_F(NtpClockTest, DestroyingTheClockEndsAnAttemptThatGetsNoAnswer) {
    SntpTestServer silent([](const std::vector<std::uint8_t>&) { return std::vector<std::uint8_t>(); });
    auto settings = Settings({"a", "b"});
    settings.port = silent.Port();
    {
        NtpClock clock(std::move(settings), _clock);
        clock.Sync();
        // Waits until the request has arrived, so that the clock is destroyed while its attempt is
        // still waiting for an answer. The test passes if the destructor returns.
        ASSERT_TRUE(WaitFor([&] { return silent.Requests().size() == 1; }));
        EXPECT_FALSE(clock.Ready());
    }
    SUCCEED();
}

}  // namespace
}  // namespace Oxbel::Core::Ntp
