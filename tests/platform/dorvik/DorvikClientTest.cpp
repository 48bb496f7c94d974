#include "platform/dorvik/DorvikClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/FakeSchedulerAgent.h"
#include "support/LogCapture.h"

namespace torvane::platform::dorvik {
namespace {

using Status = DorvikClient::Status;

TEST(DorvikClient, ReportsStatusesAndPingsToTheAgent) {
    testing::FakeSchedulerAgent agent;
    testing::LogCapture log;
    DorvikClient client;
    client.Initialize(agent.Url(), "torvane-game", "", true, 30.0f, nullptr, "{}");
    EXPECT_TRUE(log.Contains("Dorvik client initialized successfully"));
    EXPECT_EQ(agent.Registrations(), 1);

    client.UpdateStatus(Status::Ready, R"({"a":"1"})");
    client.UpdateStatus(Status::Occupied, "m");
    client.UpdateStatus(Status::Terminating, "m");
    client.UpdateStatus(Status::Terminated, "m");
    client.Ping();
    client.Ping("x");
    EXPECT_EQ(agent.Statuses(), (std::vector<std::string>{"ready", "occupied", "terminating", "terminated"}));
    EXPECT_EQ(agent.Reports().front().metadata, R"({"a":"1"})");
    EXPECT_EQ(agent.Pings(), (std::vector<std::string>{"{}", "x"}));

    client.Initialize(agent.Url(), "", "", true, 30.0f, nullptr, "{}");
    EXPECT_EQ(agent.Registrations(), 1);
}

TEST(DorvikClient, FailedInitialisationIsNotCountedAsInitialised) {
    testing::FakeSchedulerAgent agent;
    agent.RefuseRegistration();
    testing::LogCapture log;
    DorvikClient client;
    client.Initialize(agent.Url(), "torvane-game", "", true, 30.0f, nullptr, "{}");
    EXPECT_TRUE(log.HasLine(engine::LogType::Error, "Dorvik client failed to initialize 😿 : " + agent.Url()));

    client.UpdateStatus(Status::Ready, "{}");
    client.Ping();
    EXPECT_TRUE(agent.Statuses().empty());
    EXPECT_TRUE(agent.Pings().empty());
    EXPECT_TRUE(log.HasLine(engine::LogType::Error, "Dorvik: calling methods before initialization!"));
}

TEST(DorvikClient, UnreachableAgentFailsInitialisationWithoutHanging) {
    std::string deadUrl;
    {
        testing::FakeSchedulerAgent gone;
        deadUrl = gone.Url();
    }
    DorvikClient client;
    const auto start = std::chrono::steady_clock::now();
    client.Initialize(deadUrl, "torvane-game", "", true, 30.0f, nullptr, "{}");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(client.IsInitialized());
}

TEST(DorvikClient, SchedulerTerminateRequestCallsBackOnce) {
    testing::FakeSchedulerAgent agent;
    std::atomic<int> calls{0};
    {
        DorvikClient client;
        client.Initialize(
            agent.Url(), "torvane-game", "", true, 30.0f, [&] { ++calls; }, "{}");
        agent.RequestTerminate();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (calls == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        agent.RequestTerminate();
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * DorvikNative::TerminatePollMs));
    }
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace torvane::platform::dorvik
