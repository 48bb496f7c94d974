#pragma once

#include <string>

namespace torvane::testing {

// A TCP listener on 127.0.0.1 and an ephemeral port that lets clients connect and never
// answers them: the kernel completes each connection, nothing ever reads or writes it. The
// connections are dropped on destruction.
class SilentTcpServer {
public:
    SilentTcpServer();
    ~SilentTcpServer();
    SilentTcpServer(const SilentTcpServer&) = delete;
    SilentTcpServer& operator=(const SilentTcpServer&) = delete;

    int Port() const { return _port; }
    // "https://127.0.0.1:<port>"
    std::string HttpsUrl() const;

private:
    int _socket = -1;
    int _port = 0;
};

}  // namespace torvane::testing
