/*
 * Listens on a loopback port without ever calling accept, so clients connect and then wait for an
 * answer that does not come.
 */
#include "support/SilentTcpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace torvane::testing {

SilentTcpServer::SilentTcpServer() {
    _socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_socket < 0) throw std::runtime_error("SilentTcpServer: no socket");
    // Zero-initialised, so the port is 0 and the kernel picks a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Connections wait in the backlog, complete but never accepted.
    if (::bind(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(_socket, 64) != 0 ||
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(_socket);
        // The destructor does not run when a constructor throws, hence the close just before.
        throw std::runtime_error("SilentTcpServer: cannot listen on 127.0.0.1");
    }
    _port = ntohs(address.sin_port);
}

SilentTcpServer::~SilentTcpServer() { ::close(_socket); }

std::string SilentTcpServer::HttpsUrl() const { return "https://127.0.0.1:" + std::to_string(_port); }

}  // namespace torvane::testing
