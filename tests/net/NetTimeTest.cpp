/*
 * Checks how NetTime estimates the server's clock from pings, using a stopwatch the test sets and
 * a fake client that records what is sent. NetTime keeps its state for the whole process, so the
 * fixture starts a new sync before each test and restores the default stopwatch afterwards. The
 * offset is local time minus server time, so it is negative while the server is ahead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net/clock/NetTime.h"
#include "support/NetFakeClient.h"

namespace torvane {
namespace {

using testing::NetFakeClient;
using testing::ReadPayload;

// The clock with a stopwatch the test sets and a connected fake transport.
class NetTimeClock : public ::testing::Test {
protected:
    void SetUp() override {
        // The source captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        NetTime::SetStopwatchSource([this] { return now; });
        client->connected = true;
        NetTime::InitTimeSyncClient(client);
        NetTime::PingFrequency = 2.0f;
    }
    void TearDown() override { NetTime::SetStopwatchSource({}); }

    // Pings at local time sentAt and answers at local time answeredAt with the server's time.
    void PingAndAnswer(double sentAt, double answeredAt, float serverTime) {
        now = sentAt;
        // A full PingFrequency passes, so UpdateClient is due to send. The answer must repeat the
        // ClientTime of that ping, which is why it is read back from the recorded payload.
        frame += 2.0f;
        NetTime::UpdateClient(frame);
        ASSERT_FALSE(client->sent.empty());
        const auto ping = ReadPayload<SyncTimeMessage>(client->sent.back().payload);
        now = answeredAt;
        client->Deliver(NetTime::SyncTime, SyncTimeMessage(ping.ClientTime, serverTime));
    }

    // Frame time only grows across tests, as the engine's does across a run.
    static float NextFrameBase() {
        static float base = 0.0f;
        // Every fixture starts 1000 seconds later than the one before, beyond any frame time an
        // earlier test used.
        return base += 1000.0f;
    }

    double now = 0.0;
    float frame = NextFrameBase();
    std::shared_ptr<NetFakeClient> client = std::make_shared<NetFakeClient>();
};

TEST_F(NetTimeClock, WithoutAnAnswerTimeIsTheLocalTime) {
    now = 3.5;
    EXPECT_FLOAT_EQ(NetTime::Time(), NetTime::LocalTime());
    EXPECT_FLOAT_EQ(NetTime::TimeSd(), 0.0f);
}

TEST_F(NetTimeClock, TheFirstAnswerSetsTheOffsetToTheMidpointSample) {
    PingAndAnswer(1.00, 1.10, 5.00f);
    EXPECT_NEAR(NetTime::Rtt(), 0.10f, 1e-5f);
    // The round trip is 0.10, so the server's 5.00 is matched with local 1.10 - 0.05 = 1.05, and
    // 1.05 - 5.00 = -3.95.
    EXPECT_NEAR(NetTime::Offset(), -3.95f, 1e-5f);
    EXPECT_NEAR(NetTime::Time() - NetTime::LocalTime(), 3.95f, 1e-5f);
    EXPECT_FLOAT_EQ(NetTime::SyncCount(), 1.0f);
}

TEST_F(NetTimeClock, DescribesItselfWithFourDecimals) {
    PingAndAnswer(1.00, 1.10, 5.00f);
    const std::string text = NetTime::ToString();
    EXPECT_NE(text.find("offset -3.9500 latency 0.1000"), std::string::npos) << text;
    EXPECT_TRUE(text.starts_with("NetTime [ time: ")) << text;
}

TEST_F(NetTimeClock, RestartsTheAverageWhenNewBoundsExcludeIt) {
    PingAndAnswer(1.00, 1.10, 5.00f);
    // The server's clock jumped ahead: the bounds now exclude -3.95.
    PingAndAnswer(3.00, 3.10, 9.00f);
    // The second answer puts the offset between 3.00 - 9.00 = -6.00 and 3.10 - 9.00 = -5.90. The
    // old -3.95 lies outside, so the average starts over from -5.95, and a single sample has no
    // deviation.
    EXPECT_NEAR(NetTime::Offset(), 3.10f - 0.05f - 9.00f, 1e-4f);
    EXPECT_FLOAT_EQ(NetTime::TimeSd(), 0.0f);
}

TEST_F(NetTimeClock, AveragesASlowerAnswerWhileTheAverageStaysInsideTheBounds) {
    PingAndAnswer(1.00, 1.10, 5.00f);
    // The bounds are now -4.02 to -3.72, which still hold -3.95. The new sample, 3.15 - 7.02 =
    // -3.87, joins the average, and two differing samples give a deviation above zero.
    PingAndAnswer(3.00, 3.30, 7.02f);
    EXPECT_GT(NetTime::TimeSd(), 0.0f);
    EXPECT_FLOAT_EQ(NetTime::SyncCount(), 2.0f);
}

TEST_F(NetTimeClock, IgnoresAnswersThatAreAbsurdOrAnswerNoPing) {
    PingAndAnswer(1.00, 1.10, 5.00f);
    const float offset = NetTime::Offset();
    const float poisons[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f, 1e30f};
    for (const float serverTime : poisons) PingAndAnswer(3.00, 3.10, serverTime);
    now = 5.0;
    // Pings went out at 1.00 and 3.00, never at 4.25, so this believable server time answers
    // nothing.
    client->Deliver(NetTime::SyncTime, SyncTimeMessage(4.25f, 8.0f));
    EXPECT_FLOAT_EQ(NetTime::Offset(), offset);
    EXPECT_FLOAT_EQ(NetTime::SyncCount(), 1.0f);
    // A sound answer afterwards is still taken in.
    PingAndAnswer(7.00, 7.10, 11.00f);
    EXPECT_TRUE(std::isfinite(NetTime::Offset()));
    EXPECT_FLOAT_EQ(NetTime::SyncCount(), 2.0f);
}

TEST_F(NetTimeClock, PingsOncePerPeriodOnlyWhileConnectedAndWithoutABurstAfterAGap) {
    NetTime::UpdateClient(frame + 2.0f);
    NetTime::UpdateClient(frame + 3.0f);
    NetTime::UpdateClient(frame + 4.0f);
    // Pings are due at +2 and +4 but not at +3. Later the long gap up to +60 yields one ping
    // rather than one for each missed period, and +60.5 is too soon for another.
    EXPECT_EQ(client->sent.size(), 2u);
    client->connected = false;
    NetTime::UpdateClient(frame + 6.0f);
    client->connected = true;
    NetTime::UpdateClient(frame + 60.0f);
    NetTime::UpdateClient(frame + 60.5f);
    EXPECT_EQ(client->sent.size(), 3u);
}

TEST_F(NetTimeClock, ANewConnectionPingsAtOnceAlsoWhenTheFrameClockStartedAgain) {
    NetTime::UpdateClient(frame);
    ASSERT_EQ(client->sent.size(), 1u);
    // The next race of the process runs in a fresh world, whose frame clock starts from zero.
    NetTime::InitTimeSyncClient(client);
    // Frame time 0.02 is far below that of the last ping. Unless the new sync forgets the old ping
    // time, no ping would be due until the clock had caught up.
    NetTime::UpdateClient(0.02f);
    EXPECT_EQ(client->sent.size(), 2u);
}

}  // namespace
}  // namespace torvane
