/*
 * Exchanges protobuf messages with the cluster in both directions. StartListening registers a
 * route whose handler decodes a match request, moves to the main thread, runs the action given to
 * SetCreateMatchAction and replies. The outgoing requests all go through Call, which sends the
 * bytes and completes a task with the decoded answer. The action may be set before or after
 * listening starts; until then requests are refused with a reason.
 */
#include "server/GameplayMatchRemote.h"

#include <cctype>

#include "foundation/core/Logger.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "foundation/tasks/TaskCompletionSource.h"

namespace torvane {

// Keeps only a reference, so the cluster must outlive this object.
GameplayMatchRemote::GameplayMatchRemote(IClusterServerInterface& cluster) : _cluster(cluster) {}

// Lowers the first letter only: "CreateMatch" becomes "createMatch". The cast is needed because
// tolower is undefined for negative char values.
std::string GameplayMatchRemote::RouteName(std::string operation) {
    if (!operation.empty()) operation[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(operation[0])));
    return operation;
}

void GameplayMatchRemote::SetCreateMatchAction(CreateMatchAction action) {
    std::lock_guard lock(_shared->mutex);
    _shared->action = std::move(action);
}

bool GameplayMatchRemote::StartListening() {
    try {
        const std::string key = std::string(RemoteName) + "." + RouteName("CreateMatch");
        // Captures the shared state and not this object, so the mutex and the action stay valid
        // for as long as the handler is registered.
        _cluster.RegisterRoute(key, [shared = _shared](std::string payload, NLumora::LumoraCluster::Reply reply) {
            auto request = std::make_shared<protos::CreateMatchRequest>();
            // Bytes that do not decode are answered at once, without the main thread, so the
            // caller is not left waiting.
            if (!request->ParseFromString(payload)) {
                Logger::LogError("Match creation request is not a CreateMatchRequest ({0} bytes)", payload.size());
                protos::CreateMatchResponse refused;
                refused.set_success(false);
                refused.set_reason("not a CreateMatchRequest");
                reply(refused.SerializeAsString(), "");
                return;
            }
            MainThreadDispatcher::Dispatch([shared, request, reply] {
                CreateMatchAction action;
                {
                    std::lock_guard lock(shared->mutex);
                    // Copied under the lock and called outside it, so a slow action does not block
                    // SetCreateMatchAction and may even call it.
                    action = shared->action;
                }
                protos::CreateMatchResponse response;
                // Starts as a refusal; only the action's own response can turn it into a success.
                response.set_success(false);
                if (!action) {
                    Logger::LogError("Match {0} refused: the server does not accept matches yet", request->matchid());
                    response.set_reason("the server does not accept matches yet");
                } else {
                    try {
                        response = action(*request);
                    } catch (const std::exception& error) {
                        Logger::LogError("Match {0} could not be created: {1}", request->matchid(), std::string(error.what()));
                        // A thrown error becomes a refusal carrying its text, so the caller still
                        // gets the reply below.
                        response.set_success(false);
                        response.set_reason(error.what());
                    }
                }
                reply(response.SerializeAsString(), "");
            });
        });
        // True means only that the route is registered, not that an action is set.
        return true;
    } catch (const std::exception& error) {
        Logger::LogError("Failed to register lumora server remotes! {0}", std::string(error.what()));
        return false;
    }
}

// The finished task holds null both when the RPC fails and when the answer does not decode, so
// callers must check the pointer before reading it. The route is captured as a pointer, so its
// text must live until the answer arrives.
template <typename Answer>
Task<std::shared_ptr<const Answer>> GameplayMatchRemote::Call(const char* route, const google::protobuf::Message& request) {
    // Copied into both callbacks, so whichever one runs completes the task returned below.
    TaskCompletionSource<std::shared_ptr<const Answer>> completion;
    const auto parsedRoute = NLumora::Route::FromString(route);
    _cluster.RPC(
        parsedRoute, request.SerializeAsString(),
        [completion, route](const std::string& bytes) mutable {
            auto answer = std::make_shared<Answer>();
            if (!answer->ParseFromString(bytes)) {
                Logger::LogError("Failed to RPC route: {0}, error: {1}", std::string(route), std::string("the answer does not decode"));
                completion.TrySetResult(nullptr);
                return;
            }
            completion.TrySetResult(std::move(answer));
        },
        [completion](const std::string&) mutable { completion.TrySetResult(nullptr); });
    return completion.GetTask();
}

Task<std::shared_ptr<const protos::MetagameHashResponse>> GameplayMatchRemote::RequestMetagameHashes(
    const protos::MetagameHashArg& request) {
    return Call<protos::MetagameHashResponse>(RequestMetagameHashesRoute, request);
}

Task<std::shared_ptr<const protos::EndMatchResponse>> GameplayMatchRemote::MatchEnd(const protos::EndMatchRequest& request) {
    return Call<protos::EndMatchResponse>(RequestEndMatchRoute, request);
}

Task<std::shared_ptr<const protos::ChargeMatchFeeResponse>> GameplayMatchRemote::ChargeMatchFee(
    const protos::ChargeMatchFeeRequest& request) {
    return Call<protos::ChargeMatchFeeResponse>(RequestChargeTourMatchmakingFee, request);
}

}  // namespace torvane
