/*
 * Turns HTTP posts into match-creation requests for the main thread. The listener runs on its own
 * thread, where each body is decoded and answered; the decoded request is then handed over through
 * the dispatcher. The answer is therefore sent without waiting for the callback, and "200" does
 * not say that a match was created.
 */
#include "server/MatchHttpHandler.h"

#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "foundation/core/Logger.h"
#include "foundation/tasks/MainThreadDispatcher.h"

namespace torvane {

namespace {

void Answer(httplib::Response& response, const char* code) { response.set_content(code, "text/plain; charset=utf-8"); }

// A field that is missing or null stays empty and is accepted, while one of the wrong type rejects
// the whole body: {"trackID":"a"} decodes, {"trackID":5} does not.
bool Decode(const std::string& body, MatchHttpHandler::CreateMatchRequest& request) {
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return false;
    try {
        if (json.contains("playerProfiles") && !json["playerProfiles"].is_null()) {
            request.playerProfiles = json["playerProfiles"].get<std::vector<std::string>>();
        }
        if (json.contains("trackID") && !json["trackID"].is_null()) request.trackID = json["trackID"].get<std::string>();
        if (json.contains("matchID") && !json["matchID"].is_null()) request.matchID = json["matchID"].get<std::string>();
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    return true;
}

}  // namespace

std::string MatchHttpHandler::CreateMatchRequest::ToString() const {
    return nlohmann::ordered_json{{"playerProfiles", playerProfiles}, {"trackID", trackID}, {"matchID", matchID}}.dump();
}

MatchHttpHandler::~MatchHttpHandler() {
    if (_httpListener) StopServer();
}

int MatchHttpHandler::StartServer(const std::string& host, int port) {
    if (_httpListener) return 0;
    _httpListener = std::make_unique<httplib::Server>();
    _httpListener->set_payload_max_length(MaximumBodyBytes);
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        if (request.body.empty()) return Answer(response, "500");
        auto decoded = std::make_shared<CreateMatchRequest>();
        if (!Decode(request.body, *decoded)) {
            Logger::LogError("Match creation body is not a CreateMatchRequest: {0}", request.body.substr(0, 200));
            return Answer(response, "500");
        }
        // The callback is copied into the task, so a task still queued when this handler is
        // destroyed does not reach back into it.
        MainThreadDispatcher::Dispatch([callback = OnCreateMatchRequest, decoded] {
            if (callback) callback(*decoded);
        });
        Answer(response, "200");
    };
    _httpListener->Post(Path, handle);
    _httpListener->Put(Path, handle);
    // An oversized body is refused by the listener itself; it still answers with the code.
    _httpListener->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.status == 413) Answer(response, "500");
    });
    // Binding happens on the calling thread, so a failure or the port chosen for 0 is known before
    // the listener thread starts.
    const int bound = port == 0 ? _httpListener->bind_to_any_port(host) : (_httpListener->bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        Logger::LogError("Match creation listener cannot bind {0}:{1}", host, port);
        _httpListener.reset();
        return 0;
    }
    _thread = std::thread([this] { _httpListener->listen_after_bind(); });
    while (!_httpListener->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Logger::LogInfo("Server started");
    return bound;
}

void MatchHttpHandler::StopServer() {
    if (!_httpListener) return;
    Logger::LogInfo("Server stopped");
    // Stopping makes listen_after_bind return, which lets the join finish; the server is freed
    // only then, as the thread runs inside it.
    _httpListener->stop();
    if (_thread.joinable()) _thread.join();
    _httpListener.reset();
}

}  // namespace torvane
