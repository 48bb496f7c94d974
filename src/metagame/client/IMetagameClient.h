#pragma once

#include <functional>
#include <string>

#include "config/json/JsonMapping.h"
#include "foundation/tasks/Task.h"
#include "metagame/client/AnswerReader.h"
#include "metagame/client/ErrorResponse.h"
#include "platform/engine/core/Event.h"

namespace torvane::MetagameClient {

// The transport to the metagame server. A transport does one thing of its own per request:
// RequestText sends the route with its JSON parameters and completes exactly once, with the
// server's error or the answer's text; the typed and untyped requests on top read that result
// the same way for every transport. Pushes arrive as text through SubscribeText. Everything
// runs on the main thread and every task completes there.
class IMetagameClient {
public:
    using ConnectedEvent = platform::engine::Event<>;
    // (error, description)
    using NetworkEvent = platform::engine::Event<const std::string&, const std::string&>;
    using PushHandler = std::function<void(const std::string&)>;

    virtual ~IMetagameClient() = default;

    ConnectedEvent OnConnected;
    NetworkEvent OnDisconnected;
    NetworkEvent OnFailedToConnect;
    NetworkEvent OnKicked;

    // On success no error and the answer; on failure the error and no answer. An answer without
    // text fails with "000", one that is not a T with "001".
    template <typename T>
    Task<TypedResult<T>> Request(const std::string& route, const Json& parameters) {
        return RequestText(route, parameters).ContinueWith([route](const Task<TextAnswer>& sent) {
            return AnswerReader::ReadTyped<T>(route, sent);
        });
    }

    // Absent on success; any answer text is dropped.
    Task<ErrorResponsePtr> Request(const std::string& route, const Json& parameters) {
        return RequestText(route, parameters).ContinueWith([route](const Task<TextAnswer>& sent) {
            return AnswerReader::ReadUntyped(route, sent);
        });
    }

    // Every push on the route reaches the callback as a T; a push that is not one is logged and
    // dropped.
    template <typename T>
    void Subscribe(const std::string& route, std::function<void(const T&)> callback) {
        SubscribeText(route, [route, callback = std::move(callback)](const std::string& text) {
            if (auto record = AnswerReader::ReadPush<T>(route, text)) callback(*record);
        });
    }

    virtual void Unsubscribe(const std::string& route) = 0;
    virtual bool IsConnected() const = 0;
    // True once the connection came up.
    virtual Task<bool> Connect(const std::string& host, int port) = 0;
    // Releases the transport for good.
    virtual void Destroy() = 0;
    // An orderly disconnect after which no connection event is raised.
    virtual void Disconnect() = 0;
    // A disconnect that still raises OnDisconnected, so that the owner can reconnect.
    virtual void ForceDisconnect() = 0;

    virtual Task<TextAnswer> RequestText(const std::string& route, const Json& parameters) = 0;
    virtual void SubscribeText(const std::string& route, PushHandler handler) = 0;
};

}  // namespace torvane::MetagameClient
