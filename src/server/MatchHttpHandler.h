#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace torvane {

// An HTTP entry point for match creation beside the cluster route: POST (or PUT) a JSON body
// {"playerProfiles":[...],"trackID":..,"matchID":..} to "/game/create/". The body of the answer
// carries the code: "200" for an accepted request, "500" for an empty, oversized or undecodable
// one; the listener keeps serving after a bad request. Accepted requests are raised on the main
// thread through the dispatcher.
class MatchHttpHandler {
public:
    struct CreateMatchRequest {
        std::vector<std::string> playerProfiles;
        std::string trackID;
        std::string matchID;

        // Its JSON form.
        std::string ToString() const;
    };

    static constexpr int DefaultPort = 8080;
    static constexpr const char* Path = "/game/create/";
    static constexpr std::size_t MaximumBodyBytes = 64 * 1024;

    MatchHttpHandler() = default;
    ~MatchHttpHandler();
    MatchHttpHandler(const MatchHttpHandler&) = delete;
    MatchHttpHandler& operator=(const MatchHttpHandler&) = delete;

    // Listens on every local address and the default port unless told otherwise; answers the
    // port, or 0 when it cannot bind.
    int StartServer(const std::string& host = "0.0.0.0", int port = DefaultPort);
    void StopServer();

    // Main thread, once per accepted request; set it before StartServer.
    std::function<void(const CreateMatchRequest&)> OnCreateMatchRequest;

private:
    std::unique_ptr<httplib::Server> _httpListener;
    std::thread _thread;
};

}  // namespace torvane
