#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "config/files/IContentDownloader.h"

namespace torvane {

// GETs over libcurl (the platform's TLS, no pinning), each on a worker thread whose outcome is
// handed to the main thread through the main-thread dispatcher. Every request is bounded by the
// time-out; a request that takes longer fails with a transport error. Destruction waits for the
// requests still running.
class CurlContentDownloader final : public IContentDownloader {
public:
    static constexpr std::chrono::milliseconds DefaultTimeout{30'000};

    explicit CurlContentDownloader(std::chrono::milliseconds timeout = DefaultTimeout);
    ~CurlContentDownloader() override;
    CurlContentDownloader(const CurlContentDownloader&) = delete;
    CurlContentDownloader& operator=(const CurlContentDownloader&) = delete;

    Task<ContentDownload> Get(const std::string& url) override;

    // Runs one request on the calling thread.
    static ContentDownload Fetch(const std::string& url, std::chrono::milliseconds timeout);

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void JoinFinished();

    std::chrono::milliseconds _timeout;
    std::mutex _mutex;
    std::vector<Worker> _workers;
};

}  // namespace torvane
