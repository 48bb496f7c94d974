// A datagram as the client or the server receives it: the library message framing, then the
// record of its gameplay id.
#include "NetFuzz.h"
#include "net/clock/NetTime.h"
#include "net/messages/GameplayMessages.h"
#include "net/messages/GameplayMsg.h"
#include "net/messages/NetworkMessageList.h"
#include "net/netlib/NetLibExtension.h"
#include "platform/engine/Debug.h"
#include "simulation/UserInput.h"

// Each input is one whole datagram. Returning 0 is the normal end for broken input as for good; a
// finding shows as the abort in CheckDecoder or as an exception nobody catches.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace torvane;
    // Static, so the sink is set once, on the first input, and what SetSink returns lives as long
    // as the process. Log output for each input would only slow the run.
    static const auto silent = platform::engine::Debug::SetSink([](platform::engine::LogType, std::string_view) {});
    NetLibMessage message;
    try {
        platform::netlib::NetReader reader(std::span<const std::uint8_t>(data, size));
        message = NetLibExtension::ReadNetLibMessage(reader);
    } catch (const platform::netlib::EndOfDataError&) {
        // A datagram too short for its framing is an expected outcome. ArgumentException is not
        // caught at this stage, unlike in TryRead, so it would stop the run.
        return 0;
    } catch (const FormatException&) {
        return 0;
    }
    const auto payload = message.msgData;
    switch (message.msgType) {
        case GameplayMsg::ReadyForMatch: fuzz::CheckDecoder<NullMessage>(payload); break;
        case GameplayMsg::JoinMatchError: fuzz::CheckDecoder<ConnectionErrorMessage>(payload); break;
        case GameplayMsg::RequestJoinMatch: fuzz::CheckDecoder<RequestJoinMatchMessage>(payload); break;
        case GameplayMsg::Input: fuzz::CheckDecoder<NetworkMessageList<UserInput>>(payload); break;
        case GameplayMsg::PrepareMatch: fuzz::CheckDecoder<PrepareMatchMessage>(payload); break;
        case GameplayMsg::JoinedMatch: fuzz::CheckDecoder<JoinedMatchMessage>(payload); break;
        case GameplayMsg::LeftMatch: fuzz::CheckDecoder<LeftMatchMessage>(payload); break;
        case GameplayMsg::GameState: fuzz::CheckDecoder<GameStateMessage>(payload); break;
        case GameplayMsg::StartCountDown: fuzz::CheckDecoder<CountdownMessage>(payload); break;
        case NetTime::SyncTime: fuzz::CheckDecoder<SyncTimeMessage>(payload); break;
        case GameplayMsg::Emoji: fuzz::CheckDecoder<EmojiMessage>(payload); break;
        case GameplayMsg::UseAbility: fuzz::CheckDecoder<UseAbilityMessage>(payload); break;
        case GameplayMsg::DestroyAbility: fuzz::CheckDecoder<DestroyAbilityMessage>(payload); break;
        // An id without a record ends quietly, so a new gameplay message is not tested until it
        // gets a case here.
        default: break;
    }
    return 0;
}
