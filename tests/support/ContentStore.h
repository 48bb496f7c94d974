#pragma once

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace torvane::testing {

// A content store over plain HTTP on 127.0.0.1 with an ephemeral port: GET /<name> answers the
// body published under that name, or 404. A test may make it stall (no answer until it is
// destroyed) and count the requests per name.
class ContentStore {
public:
    ContentStore();
    ~ContentStore();
    ContentStore(const ContentStore&) = delete;
    ContentStore& operator=(const ContentStore&) = delete;

    void Publish(const std::string& name, std::string body);
    void Stall(bool stall);

    int Requests(const std::string& name) const;
    int TotalRequests() const;
    // "http://127.0.0.1:<port>/"
    std::string BaseUrl() const;

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::condition_variable _released;
    bool _stall = false;
    bool _stopping = false;
    std::map<std::string, std::string> _bodies;
    std::map<std::string, int> _requests;
};

}  // namespace torvane::testing
