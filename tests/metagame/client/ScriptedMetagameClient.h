/*
 * A transport for tests that sends nothing. RequestText records the request together with the
 * source of its task and returns that task unfinished; Answer or Fail completes it later, by its
 * index in the order of sending. Push hands text straight to the handler stored for the route.
 */
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tasks/TaskCompletionSource.h"
#include "metagame/client/IMetagameClient.h"

namespace torvane::testing {

// A transport whose answers the test gives: every request waits until Answer or Fail, pushes
// come from Push, and the connection is a flag.
class ScriptedMetagameClient final : public MetagameClient::IMetagameClient {
public:
    struct Sent {
        std::string route;
        Json parameters;
        TaskCompletionSource<MetagameClient::TextAnswer> answer;
    };

    bool connected = true;
    std::vector<Sent> sent;
    std::map<std::string, PushHandler> pushHandlers;
    // Forced disconnects are only counted and leave the connected flag alone, so a test can tell
    // them from ordinary ones.
    int forcedDisconnects = 0;

    bool IsConnected() const override { return connected; }
    // Completes at once and reports the flag without changing it; a test that wants a refused
    // connect clears the flag first.
    Task<bool> Connect(const std::string&, int) override { return Task<bool>::FromResult(connected); }
    void Unsubscribe(const std::string& route) override { pushHandlers.erase(route); }
    void Destroy() override {}
    void Disconnect() override { connected = false; }
    void ForceDisconnect() override { ++forcedDisconnects; }

    Task<MetagameClient::TextAnswer> RequestText(const std::string& route, const Json& parameters) override {
        sent.push_back({route, parameters, {}});
        return sent.back().answer.GetTask();
    }
    // A second handler for the same route replaces the first.
    void SubscribeText(const std::string& route, PushHandler handler) override { pushHandlers[route] = std::move(handler); }

    // Without an argument the answer is an empty JSON object; pass nullopt for an answer without
    // text. An index that was not sent throws std::out_of_range.
    void Answer(std::size_t index, std::optional<std::string> text = std::string("{}")) {
        sent.at(index).answer.SetResult({nullptr, std::move(text)});
    }
    void Fail(std::size_t index, const std::string& code, const std::string& message = "") {
        sent.at(index).answer.SetResult({MetagameClient::MakeError(code, message), std::nullopt});
    }
    // False when nobody listens on the route.
    bool Push(const std::string& route, const std::string& text) {
        const auto found = pushHandlers.find(route);
        if (found == pushHandlers.end()) return false;
        found->second(text);
        return true;
    }
    std::vector<std::string> Routes() const {
        std::vector<std::string> routes;
        for (const auto& request : sent) routes.push_back(request.route);
        return routes;
    }
};

}  // namespace torvane::testing
