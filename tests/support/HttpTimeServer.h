#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace torvane::testing {

// A time service on 127.0.0.1 and an ephemeral port: GET / answers the set body and status.
// Stops on destruction.
class HttpTimeServer {
public:
    HttpTimeServer();
    ~HttpTimeServer();
    HttpTimeServer(const HttpTimeServer&) = delete;
    HttpTimeServer& operator=(const HttpTimeServer&) = delete;

    void Answer(std::string body, int status = 200);
    std::string Url() const;
    int RequestCount() const { return _requests.load(); }

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::string _body = "0";
    int _status = 200;
    std::atomic<int> _requests{0};
};

}  // namespace torvane::testing
