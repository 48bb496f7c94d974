/*
 * Runs posted jobs one at a time on its own thread, with one mutex over both queues and the flags.
 * Run takes immediate jobs before timed ones and drops the lock while a job runs, so a job may
 * post more work.
 */
#include "platform/android/BackgroundWriter.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/engine/Debug.h"

namespace torvane::platform::android {

// _thread is the last member declared, so the queues and conditions exist before Run uses them.
BackgroundWriter::BackgroundWriter() : _thread([this] { Run(); }) {}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void BackgroundWriter::Post(Job job) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void BackgroundWriter::PostAt(Clock::time_point when, Job job) {
    {
        std::lock_guard lock(_mutex);
        _timed.emplace(when, std::move(job));
    }
    _wake.notify_one();
}

void BackgroundWriter::Flush() {
    std::unique_lock lock(_mutex);
    // Fixed once, so timed jobs falling due later do not prolong the wait. A job must not call
    // Flush: _busy would stay true.
    const auto now = Clock::now();
    _idle.wait(lock, [&] { return !_busy && !HasDueWork(now); });
}

bool BackgroundWriter::HasDueWork(Clock::time_point now) const {
    return !_jobs.empty() || (!_timed.empty() && _timed.begin()->first <= now);
}

void BackgroundWriter::Run() {
    std::unique_lock lock(_mutex);
    while (true) {
        const auto now = Clock::now();
        if (!HasDueWork(now)) {
            _idle.notify_all();
            // Reached only with no due work left, which is how shutdown still runs the due jobs.
            if (_stopping) return;
            if (_timed.empty()) {
                _wake.wait(lock);
            } else {
                _wake.wait_until(lock, _timed.begin()->first);
            }
            continue;
        }
        Job job;
        if (!_jobs.empty()) {
            job = std::move(_jobs.front());
            _jobs.pop_front();
        } else {
            job = std::move(_timed.begin()->second);
            _timed.erase(_timed.begin());
        }
        _busy = true;
        lock.unlock();
        // An exception leaving the thread function would end the process.
        try {
            job();
        } catch (const std::exception& error) {
            engine::Debug::LogError(std::string("[Android] A background write failed: ") + error.what());
        }
        lock.lock();
        _busy = false;
    }
}

}  // namespace torvane::platform::android
