#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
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

    // Port 0 picks a free one.
    explicit FakeSchedulerAgent(int port = 0);
    ~FakeSchedulerAgent();
    FakeSchedulerAgent(const FakeSchedulerAgent&) = delete;
    FakeSchedulerAgent& operator=(const FakeSchedulerAgent&) = delete;

    // "http://127.0.0.1:<port>"
    std::string Url() const;
    int Port() const { return _port; }
    // Registration answers 500 from now on (or 200 again).
    void RefuseRegistration(bool refuse = true);
    // Pings and reports answer with this status from now on.
    void AnswerWith(int status) { _answerStatus = status; }
    // Pings answer with a body of this many bytes from now on.
    void AnswerPingsWithBytes(std::size_t bytes) { _pingAnswerBytes = bytes; }
    // Pings and reports wait unanswered until Release (or the agent stops).
    void Hold();
    void Release();
    int Held() const { return _held.load(); }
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
    std::atomic<int> _answerStatus{200};
    std::atomic<std::size_t> _pingAnswerBytes{0};
    std::atomic<int> _held{0};
    bool _holding = false;
    bool _stopping = false;
    std::condition_variable _release;
    void WaitWhileHeld();
    mutable std::mutex _mutex;
    std::vector<std::string> _pings;
    std::vector<Report> _reports;
};

}  // namespace torvane::testing
