#pragma once

#include <httplib.h>

#include <filesystem>
#include <string>
#include <thread>

namespace torvane::testing {

// An HTTPS server on 127.0.0.1 with an ephemeral port, serving the routes a test adds before
// Start, stopped on destruction.
class TestHttpsServer {
public:
    TestHttpsServer(const std::filesystem::path& certificate, const std::filesystem::path& key);
    ~TestHttpsServer();
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    httplib::Server& Routes() { return _server; }
    void Start();
    int Port() const { return _port; }
    // "https://127.0.0.1:<port>"
    std::string BaseUrl() const;

private:
    httplib::SSLServer _server;
    std::thread _thread;
    int _port = 0;
};

}  // namespace torvane::testing
