/*
 * Checks how the client turns the number of active matches into a server status and reports it to
 * a scheduler, here a fake agent. A rig feeds in match counts, runs one update per step on a clock
 * the test moves by hand, and reads back what the agent heard. Reports are queued, so the rig
 * flushes the client before it looks at them. Termination may also be requested by the agent, from
 * another thread.
 */
#include "server/GameplayDorvikClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/FakeSchedulerAgent.h"

namespace torvane {
namespace {

using Status = GameplayDorvikClient::Status;
using namespace std::chrono_literals;

// Only the number of entries matters to these tests, so each match is an empty object under its
// own name.
nlohmann::json Matches(int count) {
    nlohmann::json matches = nlohmann::json::object();
    for (int i = 0; i < count; ++i) matches["match-" + std::to_string(i)] = nlohmann::json::object();
    return matches;
}

// The client is declared last because its constructor uses the agent's address and its callbacks
// use the clock and the quit counter. It is also destroyed first, while all of these still exist.
struct DorvikRig {
    explicit DorvikRig(int capacity, int percentage = 70)
        : client(
              agent.Url(), "host:7777", "us", capacity, percentage, 10, [this] { ++quits; }, [this] { return now; }) {}

    // The count has to be set before the update, which is the call that acts on it.
    void Step(int count) {
        client.SetActiveMatches(Matches(count));
        client.Update();
    }
    // What the agent has heard once the queued calls are made.
    std::vector<std::string> Statuses() {
        // Without the flush a test could read the list before a queued call has reached the agent.
        EXPECT_TRUE(client.Flush(5s));
        return agent.Statuses();
    }
    std::vector<testing::FakeSchedulerAgent::Report> Reports() {
        EXPECT_TRUE(client.Flush(5s));
        return agent.Reports();
    }
    std::vector<std::string> Pings() {
        EXPECT_TRUE(client.Flush(5s));
        return agent.Pings();
    }

    testing::FakeSchedulerAgent agent;
    std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point{} + 1000h;
    // Atomic, because the quit callback need not be tied to the thread that reads the counter.
    std::atomic<int> quits{0};
    GameplayDorvikClient client;
};

TEST(GameplayDorvikClient, StatusFollowsMatchCountWithHysteresis) {
    struct Case {
        int capacity;
        int percentage;
        std::vector<int> counts;
        std::vector<Status> statuses;
    };
    // Reaching capacity makes the server occupied, and it becomes ready again only at or below the
    // given percentage. With capacity 3 and 50 percent the limit is 1.5, so 2 matches stay
    // occupied and 1 is ready. Capacity 0 is occupied even with no matches.
    const std::vector<Case> cases = {
        {2, 50, {0, 1, 2, 1, 0}, {Status::Ready, Status::Ready, Status::Occupied, Status::Ready, Status::Ready}},
        {3, 50, {3, 2, 1}, {Status::Occupied, Status::Occupied, Status::Ready}},
        {1, 70, {0, 1, 0}, {Status::Ready, Status::Occupied, Status::Ready}},
        {0, 70, {0}, {Status::Occupied}},
    };
    for (const auto& c : cases) {
        DorvikRig rig(c.capacity, c.percentage);
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            rig.Step(c.counts[i]);
            EXPECT_EQ(rig.client.CurrentStatus(), c.statuses[i]) << "capacity " << c.capacity << " step " << i;
        }
    }
}

TEST(GameplayDorvikClient, ReportsOnlyChangesAndPingsMetadataOnItsInterval) {
    DorvikRig rig(1);
    rig.Step(0);
    rig.Step(1);
    rig.Step(1);
    rig.Step(0);
    // The first step sends nothing because the client is ready already, and the repeated count of
    // 1 adds nothing either.
    EXPECT_EQ(rig.Statuses(), (std::vector<std::string>{"occupied", "ready"}));
    EXPECT_EQ(rig.Reports().front().metadata, R"({"max_matches":"1","serverId":"host:7777","region":"us","debugging":"test"})");
    ASSERT_EQ(rig.Pings().size(), 1u);
    // The clock had stood still over four steps, which gave one ping. Moving it by ten seconds
    // makes the next update send another.
    rig.now += 10s;
    rig.Step(0);
    EXPECT_EQ(rig.Pings().size(), 2u);

    rig.client.UpdateAndForceSendStatus();
    EXPECT_EQ(rig.Statuses().back(), "ready");
    EXPECT_EQ(rig.Statuses().size(), 3u);
}

TEST(GameplayDorvikClient, TerminateWaitsForTheLastMatchThenQuitsOnce) {
    DorvikRig rig(1);
    rig.Step(1);
    rig.client.Terminate();
    rig.client.Terminate();
    EXPECT_EQ(rig.client.CurrentStatus(), Status::Terminating);
    rig.Step(1);
    EXPECT_EQ(rig.quits, 0);
    rig.Step(0);
    rig.Step(0);
    EXPECT_EQ(rig.client.CurrentStatus(), Status::Terminated);
    EXPECT_EQ(rig.quits, 1);
    // The second Terminate is reported although the status was already terminating, whereas the
    // extra step with no matches adds neither a report nor a quit.
    EXPECT_EQ(rig.Statuses(), (std::vector<std::string>{"occupied", "terminating", "terminating", "terminated"}));

    // Terminated is final: neither call may add a fifth report.
    rig.client.Terminate();
    rig.client.ForceTerminatedStatus();
    EXPECT_EQ(rig.Statuses().size(), 4u);
}

// With capacity 0 the server is occupied from the start, so ending must depend on having no
// matches and not on being ready.
TEST(GameplayDorvikClient, CapacityZeroStillTerminatesOnRequest) {
    DorvikRig rig(0);
    rig.Step(0);
    rig.client.Terminate();
    rig.Step(0);
    EXPECT_EQ(rig.client.CurrentStatus(), Status::Terminated);
    EXPECT_EQ(rig.quits, 1);
}

TEST(GameplayDorvikClient, SchedulerRequestFromItsThreadWhileTheMainThreadUpdates) {
    DorvikRig rig(1);
    rig.Step(0);
    rig.agent.RequestTerminate();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Keeps updating because the request arrives on the agent's side at an unknown moment. The
    // deadline turns a lost request into a failed check instead of an endless loop.
    while (rig.quits == 0 && std::chrono::steady_clock::now() < deadline) {
        rig.Step(0);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(rig.quits, 1);
    EXPECT_TRUE(rig.agent.WaitForStatus("terminating"));
    EXPECT_EQ(rig.Statuses().back(), "terminated");
}

TEST(GameplayDorvikClient, ForcedTerminatedOnQuit) {
    DorvikRig rig(1);
    rig.client.ForceTerminatedStatus();
    EXPECT_EQ(rig.Statuses(), (std::vector<std::string>{"terminated"}));
}

}  // namespace
}  // namespace torvane
