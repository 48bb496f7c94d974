#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace torvane::platform::android {

// One worker thread that runs file work off the caller's thread: jobs posted for now run in
// posting order, jobs posted for a later time run when it comes. Destruction runs every job
// already due and drops the later ones.
class BackgroundWriter {
public:
    using Clock = std::chrono::system_clock;
    using Job = std::function<void()>;

    BackgroundWriter();
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void Post(Job job);
    void PostAt(Clock::time_point when, Job job);
    // Returns once every job due by now (and every one posted before the call) has run.
    void Flush();

private:
    void Run();
    bool HasDueWork(Clock::time_point now) const;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Job> _jobs;
    std::multimap<Clock::time_point, Job> _timed;
    bool _busy = false;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace torvane::platform::android
