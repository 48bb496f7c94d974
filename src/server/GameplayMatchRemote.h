#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/tasks/Task.h"
#include "protos/charge_match_fee.pb.h"
#include "protos/create_match.pb.h"
#include "protos/end_match.pb.h"
#include "protos/metagame_hash.pb.h"
#include "server/IClusterServerInterface.h"

namespace torvane {

// The server's remote in the cluster: it serves match creation as "gameRemote.createMatch" and
// makes the three calls to the metagame server. Only match creation is served; the outbound
// calls are not routes of this node, so no peer can make it forward fees or results.
class GameplayMatchRemote {
public:
    using CreateMatchAction = std::function<protos::CreateMatchResponse(const protos::CreateMatchRequest&)>;

    static constexpr const char* RemoteName = "gameRemote";
    static constexpr const char* RequestMetagameHashesRoute = "metagame.metagameRemote.metagameHashes";
    static constexpr const char* RequestEndMatchRoute = "metagame.matchRemote.processMatchEnded";
    static constexpr const char* RequestChargeTourMatchmakingFee = "metagame.matchRemote.chargeTourMatchmakingFee";

    explicit GameplayMatchRemote(IClusterServerInterface& cluster);

    // Registers the match-creation route; false (logged) when that fails.
    bool StartListening();

    // Any thread. The action runs on the main thread for each creation call; without one the
    // call is answered as failed.
    void SetCreateMatchAction(CreateMatchAction action);

    // Main thread. Each task completes on the main thread with the answer, or with none when
    // the call failed; it never faults.
    Task<std::shared_ptr<const protos::MetagameHashResponse>> RequestMetagameHashes(const protos::MetagameHashArg& request);
    Task<std::shared_ptr<const protos::EndMatchResponse>> MatchEnd(const protos::EndMatchRequest& request);
    Task<std::shared_ptr<const protos::ChargeMatchFeeResponse>> ChargeMatchFee(const protos::ChargeMatchFeeRequest& request);

    // "CreateMatch" becomes "createMatch".
    static std::string RouteName(std::string operation);

private:
    template <typename Answer>
    Task<std::shared_ptr<const Answer>> Call(const char* route, const google::protobuf::Message& request);

    IClusterServerInterface& _cluster;
    // The state that late creation calls share with the remote; it outlives the remote.
    struct Shared {
        std::mutex mutex;
        CreateMatchAction action;
    };
    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
};

}  // namespace torvane
