/*
 * Skips queueing: a request runs against the scripted client inside the call that adds it, so a
 * test can inspect it straight away by index, in sending order.
 */
#pragma once

#include <memory>
#include <string>

#include "metagame/client/IMetagameRequestHandler.h"
#include "metagame/client/ScriptedMetagameClient.h"

namespace torvane::testing {

// A request handler that hands every request straight to a scripted transport, whose answers
// the test gives.
class SentRequests final : public MetagameClient::IMetagameRequestHandler {
public:
    // Shared with each request that is made, so its sent list covers them all.
    std::shared_ptr<ScriptedMetagameClient> client = std::make_shared<ScriptedMetagameClient>();

    void Unsubscribe(const std::string&) override {}
    std::size_t Count() const { return client->sent.size(); }
    // The index must be below Count().
    const std::string& Route(std::size_t index) const { return client->sent.at(index).route; }
    const Json& Parameters(std::size_t index) const { return client->sent.at(index).parameters; }

protected:
    void AddRequestToQueue(std::shared_ptr<MetagameClient::IHandlerRequest> request) override { request->MakeRequest(client); }
    // Same as the queued path, so a test can't tell the two apart here.
    void ExecuteOffQueuedRequest(std::shared_ptr<MetagameClient::IHandlerRequest> request) override { request->MakeRequest(client); }
    void SubscribeText(const std::string&, std::function<void(const std::string&)>) override {}
};

}  // namespace torvane::testing
