#pragma once

#include <cstdint>
#include <string>

#include "foundation/tasks/Task.h"

namespace torvane {

// The outcome of one GET: a transport failure (no answer), or the status and body of the answer.
struct ContentDownload {
    bool networkError = false;
    std::string error;
    std::int64_t responseCode = 0;
    std::string body;
};

// Fetches files from the content store. The task completes on the main thread.
class IContentDownloader {
public:
    virtual ~IContentDownloader() = default;
    virtual Task<ContentDownload> Get(const std::string& url) = 0;
};

}  // namespace torvane
