#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/lumora/cluster/ClusterConfig.h"

namespace grpc {
class Server;
class Channel;
class CallbackGenericService;
}  // namespace grpc

namespace NLumora {

// Calls between nodes over gRPC: one generic unary method, "/lumora.Node/Call", carrying the
// cluster envelope. The server serves every call through the given dispatch, which answers
// through its callback from any thread; the client keeps one channel per peer address.
class GrpcTransport {
public:
    using Send = std::function<void(std::string bytes)>;
    using Dispatch = std::function<void(std::string request, Send send)>;

    static constexpr const char* Method = "/lumora.Node/Call";

    GrpcTransport(GrpcConfig config, Dispatch dispatch);
    ~GrpcTransport();
    GrpcTransport(const GrpcTransport&) = delete;
    GrpcTransport& operator=(const GrpcTransport&) = delete;

    // Listens on the configured port of every local address; false with the reason.
    bool Start(std::string& error);
    // Waits for the answer or the client time-out; false with the error text.
    bool Call(const std::string& address, const std::string& request, std::string& answer, std::string& error);
    void Stop();

private:
    class Service;

    GrpcConfig _config;
    std::unique_ptr<Service> _service;
    std::unique_ptr<grpc::Server> _server;
    std::mutex _channelsMutex;
    std::map<std::string, std::shared_ptr<grpc::Channel>> _channels;
};

}  // namespace NLumora
