#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace torvane::testing {

// A room-scheduler agent on 127.0.0.1 and an ephemeral port, speaking the scheduler client's
// HTTP: it records registrations, pings and status reports, and can ask the server to stop.
class FakeSchedulerAgent {
public:
    struct Report {
        std::string status;
        std::string metadata;
    };

    FakeSchedulerAgent();
    ~FakeSchedulerAgent();
    FakeSchedulerAgent(const FakeSchedulerAgent&) = delete;
    FakeSchedulerAgent& operator=(const FakeSchedulerAgent&) = delete;

    // "http://127.0.0.1:<port>"
    std::string Url() const;
    // Registration answers 500 from now on.
    void RefuseRegistration();
    // The next terminate poll answers "true".
    void RequestTerminate();

    int Registrations() const { return _registrations.load(); }
    std::vector<std::string> Pings() const;
    std::vector<Report> Reports() const;
    std::vector<std::string> Statuses() const;
    // Waits up to the time-out for a report with that status.
    ::testing::AssertionResult WaitForStatus(const std::string& status, int timeoutMs = 5000) const;

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<int> _registrations{0};
    std::atomic<bool> _refuse{false};
    std::atomic<bool> _terminate{false};
    mutable std::mutex _mutex;
    std::vector<std::string> _pings;
    std::vector<Report> _reports;
};

}  // namespace torvane::testing
