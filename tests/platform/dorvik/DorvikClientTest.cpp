/*
 * Runs a DorvikClient against a fake agent and checks what reaches the agent and what is logged.
 * Initialize returns before the registration is done; the client registers and makes its calls on
 * a thread of its own, so tests wait with WaitFor or Flush before they read the agent's records.
 * Calls made before the registration wait in a bounded queue. A fault that repeats is expected in
 * the error log once, which LinesWith counts.
 */
#include "platform/dorvik/DorvikClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "support/FakeSchedulerAgent.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

namespace torvane::platform::dorvik {
namespace {

using Status = DorvikClient::Status;
using namespace std::chrono_literals;
using testing::WaitFor;

// Counts error lines only; a line that holds the text several times counts once.
std::size_t LinesWith(const testing::LogCapture& log, std::string_view part) {
    std::size_t count = 0;
    for (const auto& line : log.Lines(engine::LogType::Error)) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

TEST(DorvikClient, ReportsStatusesAndPingsToTheAgent) {
    testing::FakeSchedulerAgent agent;
    testing::LogCapture log;
    DorvikClient client;
    client.Initialize(agent.Url(), "torvane-game", "", true, 30.0f, nullptr, "{}");
    EXPECT_TRUE(WaitFor([&] { return client.Registered(); }, {.what = "the registration"}));
    EXPECT_TRUE(log.Contains("Dorvik client initialized successfully"));

    client.UpdateStatus(Status::Ready, R"({"a":"1"})");
    client.UpdateStatus(Status::Occupied, "m");
    client.UpdateStatus(Status::Terminating, "m");
    client.UpdateStatus(Status::Terminated, "m");
    // Without an argument the ping carries the last value given to Initialize, here {}.
    client.Ping();
    ASSERT_TRUE(client.Flush(5s));
    client.Ping("x");
    ASSERT_TRUE(client.Flush(5s));
    EXPECT_EQ(agent.Statuses(), (std::vector<std::string>{"ready", "occupied", "terminating", "terminated"}));
    EXPECT_EQ(agent.Reports().front().metadata, R"({"a":"1"})");
    EXPECT_EQ(agent.Pings(), (std::vector<std::string>{"{}", "x"}));

    // A second Initialize must not register again, so the agent still counts one.
    client.Initialize(agent.Url(), "", "", true, 30.0f, nullptr, "{}");
    ASSERT_TRUE(client.Flush(5s));
    EXPECT_EQ(agent.Registrations(), 1);
}

TEST(DorvikClient, CallsBeforeInitialisationAreLoggedOnce) {
    testing::LogCapture log;
    DorvikClient client;
    // A hundred calls in all, from two different methods, share a single log line.
    for (int i = 0; i < 50; ++i) {
        client.Ping();
        client.UpdateStatus(Status::Ready, "{}");
    }
    EXPECT_EQ(LinesWith(log, "Dorvik: calling methods before initialization!"), 1u);
}

// An agent that refuses or is not there yet at start-up is asked again; meanwhile the client
// counts as initialised and its calls wait for the registration.
TEST(DorvikClient, RegistersOnceTheAgentIsThereAndMakesTheCallsThatWaited) {
    struct Case {
        const char* name;
        bool absent;
    };
    for (const Case& c : {Case{"refusing, then accepting", false}, Case{"absent, then started", true}}) {
        testing::LogCapture log;
        auto agent = std::make_unique<testing::FakeSchedulerAgent>();
        const int port = agent->Port();
        const std::string url = agent->Url();
        // An absent agent: the port of one that has gone, where nothing listens until it comes up.
        if (c.absent) {
            // The port and the address were copied above, since the agent that knew them is gone
            // after this.
            agent.reset();
        } else {
            agent->RefuseRegistration();
        }
        DorvikClient client;
        client.Initialize(url, "torvane-game", "", true, 30.0f, nullptr, "{}");
        EXPECT_TRUE(client.Initialized()) << c.name;
        client.UpdateStatus(Status::Ready, "{}");
        // Waiting for the logged failure makes sure that a first attempt has really failed before
        // the agent is let in; otherwise the retry might never be exercised.
        EXPECT_TRUE(WaitFor([&] { return log.Contains("Dorvik client failed to initialize"); }, {.what = "the failure"})) << c.name;

        if (c.absent) {
            // The client keeps asking the address it was given, so the new agent must come up on
            // the same port.
            agent = std::make_unique<testing::FakeSchedulerAgent>(port);
            ASSERT_EQ(agent->Port(), port) << c.name;
        } else {
            agent->RefuseRegistration(false);
        }
        EXPECT_TRUE(agent->WaitForStatus("ready", 20000)) << c.name;
        EXPECT_TRUE(client.Registered()) << c.name;
        // However many attempts failed in the meantime, the failure is logged once.
        EXPECT_EQ(LinesWith(log, "Dorvik client failed to initialize 😿 : " + url), 1u) << c.name;
        EXPECT_EQ(LinesWith(log, "before initialization"), 0u) << c.name;
    }
}

// The calls are made on the client's own thread: a caller running frames never waits for a
// slow agent, and what piles up meanwhile is bounded.
TEST(DorvikClient, ASlowAgentNeitherHoldsTheCallerNorGrowsTheQueue) {
    testing::FakeSchedulerAgent agent;
    testing::LogCapture log;
    DorvikClient client;
    client.Initialize(agent.Url(), "torvane-game", "", true, 30.0f, nullptr, "{}");
    ASSERT_TRUE(WaitFor([&] { return client.Registered(); }, {.what = "the registration"}));
    agent.Hold();

    int frames = 0;
    const auto frame = [&] {
        // The status alternates, so no report merely repeats the one before it.
        client.UpdateStatus(frames % 2 == 0 ? Status::Occupied : Status::Ready, "{}");
        client.Ping("{}");
        ++frames;
    };
    // 300 frames make 600 calls. Had even a few of them waited for the held answers, the limit of
    // 3 s would run out.
    EXPECT_TRUE(
        WaitFor([&] { return frames >= 300; }, {.what = "300 frames while the agent holds its answers", .frame = frame, .limit = 3000ms}));
    // The agent has to answer again before the flush, which would otherwise wait on the held call
    // until its time is up.
    agent.Release();
    ASSERT_TRUE(client.Flush(10s));
    // One more than the capacity, for the call that had already left the queue when the agent
    // began to hold.
    EXPECT_LE(agent.Reports().size(), DorvikClient::QueueCapacity + 1);
    EXPECT_EQ(LinesWith(log, "not keeping up"), 1u);
}

TEST(DorvikClient, FailedCallsAreLoggedOnce) {
    struct Case {
        const char* name;
        std::function<void(testing::FakeSchedulerAgent&)> breakAgent;
        const char* line;
    };
    const Case cases[] = {
        {"error answers", [](testing::FakeSchedulerAgent& agent) { agent.AnswerWith(503); }, "Dorvik: /v1/ping answered 503"},
        {"a megabyte answer", [](testing::FakeSchedulerAgent& agent) { agent.AnswerPingsWithBytes(1 << 20); },
         "Dorvik: /v1/ping: the answer is larger than 4096 bytes"},
    };
    for (const Case& c : cases) {
        testing::FakeSchedulerAgent agent;
        testing::LogCapture log;
        DorvikClient client;
        client.Initialize(agent.Url(), "torvane-game", "", true, 30.0f, nullptr, "{}");
        c.breakAgent(agent);
        for (int i = 0; i < 20; ++i) {
            client.Ping("{}");
            // Flush succeeds although the calls fail: it says that they were made, not that they
            // were answered well. All 20 pings must still reach the agent.
            ASSERT_TRUE(client.Flush(5s)) << c.name;
        }
        EXPECT_EQ(agent.Pings().size(), 20u) << c.name;
        EXPECT_EQ(LinesWith(log, c.line), 1u) << c.name << "\n" << log.Everything();
    }
}

TEST(DorvikClient, SchedulerTerminateRequestCallsBackOnce) {
    testing::FakeSchedulerAgent agent;
    // Atomic because the callback comes from another thread, and declared outside the block so
    // that it outlives the client that holds the callback.
    std::atomic<int> calls{0};
    {
        DorvikClient client;
        client.Initialize(
            agent.Url(), "torvane-game", "", true, 30.0f, [&] { ++calls; }, "{}");
        agent.RequestTerminate();
        EXPECT_TRUE(WaitFor([&] { return calls > 0; }, {.what = "the terminate callback", .limit = 5000ms}));
        agent.RequestTerminate();
        // Three poll intervals give the second request ample time to be noticed, so a repeated
        // callback would show in the count.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * DorvikNative::TerminatePollMs));
    }
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace torvane::platform::dorvik
