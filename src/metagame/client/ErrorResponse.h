#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/json/JsonMapping.h"

namespace torvane::MetagameClient {

// The metagame error record. Everywhere in the metagame client and the game, an absent error
// (a null ErrorResponsePtr) means success and a present one failure, whatever its code.
struct ErrorResponse {
    // Codes the client makes itself; every other code is the server's or the network layer's.
    static constexpr std::string_view CanceledCode = "424";
    static constexpr std::string_view CanceledMessage = "Request Canceled";
    // A typed request answered without any text, or a route an offline client has no answer for.
    static constexpr std::string_view NoAnswerCode = "000";
    // A typed answer whose text cannot be read as its record.
    static constexpr std::string_view UnreadableAnswerCode = "001";
    // A transport whose task failed instead of answering.
    static constexpr std::string_view TransportFailureCode = "002";
    // A queued request that would start while the transport is not connected.
    static constexpr std::string_view NotConnectedCode = "503";
    static constexpr std::string_view NotConnectedMessage = "Not connected";

    ErrorResponse(std::string code, std::string msg, std::optional<Json> data = std::nullopt)
        : Code(std::move(code)), Msg(std::move(msg)), Data(std::move(data)) {}

    std::string Code;
    std::string Msg;
    // Extra key/value data; the server-framework adapter fills it with the error's metadata.
    std::optional<Json> Data;

    // Code, one blank, message: "000 " for an empty message.
    std::string ToString() const;
};

using ErrorResponsePtr = std::shared_ptr<const ErrorResponse>;

inline ErrorResponsePtr MakeError(std::string_view code, std::string_view msg, std::optional<Json> data = std::nullopt) {
    return std::make_shared<const ErrorResponse>(std::string(code), std::string(msg), std::move(data));
}

// The result of a typed request: on success no error and an answer, on failure an error and no
// answer.
template <typename T>
using TypedResult = std::pair<ErrorResponsePtr, std::shared_ptr<T>>;

}  // namespace torvane::MetagameClient
