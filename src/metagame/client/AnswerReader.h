#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "config/json/JsonMapping.h"
#include "foundation/core/Logger.h"
#include "foundation/tasks/Task.h"
#include "metagame/client/ErrorResponse.h"

namespace torvane::MetagameClient {

// What a transport hands back for one request: the error, or the answer's text (none when the
// server answered without a body).
struct TextAnswer {
    ErrorResponsePtr Error;
    std::optional<std::string> Text;
};

// Turns the text of answers and pushes into records with the game's JSON mapping. Failures
// become errors or logged drops, never exceptions: a request must always complete, and a push
// handler runs inside the transport's dispatch.
class AnswerReader {
public:
    // Why the text cannot be read as T, or none when it can (the record is then in out). The
    // reason names the JSON path and the problem but never quotes the text, which may carry
    // credentials.
    template <typename T>
    static std::optional<std::string> TryRead(std::string_view text, T& out) {
        try {
            ReadJsonTextWithPath(text, out);
            return std::nullopt;
        } catch (const nlohmann::json::parse_error& error) {
            return "not valid JSON (at byte " + std::to_string(error.byte) + ")";
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
    }

    // The typed result of a finished transport task: its error; "000" for an answer without
    // text; "001" for text that is not a T; "002" when the task itself failed.
    template <typename T>
    static TypedResult<T> ReadTyped(std::string_view route, const Task<TextAnswer>& sent) {
        if (!sent.IsCompletedSuccessfully()) return {TransportFailure(route, sent), nullptr};
        const TextAnswer& answer = sent.Result();
        if (answer.Error) return {answer.Error, nullptr};
        if (!answer.Text) return {MakeError(ErrorResponse::NoAnswerCode, ""), nullptr};
        auto record = std::make_shared<T>();
        if (auto problem = TryRead(*answer.Text, *record)) {
            return {MakeError(ErrorResponse::UnreadableAnswerCode, "Unreadable answer on " + std::string(route) + ": " + *problem),
                    nullptr};
        }
        return {nullptr, std::move(record)};
    }

    // The error of a finished transport task; any answer text is dropped.
    static ErrorResponsePtr ReadUntyped(std::string_view route, const Task<TextAnswer>& sent);

    // The push as a T, or none after logging why it was dropped.
    template <typename T>
    static std::optional<T> ReadPush(std::string_view route, std::string_view text) {
        T record{};
        if (auto problem = TryRead(text, record)) {
            Logger::LogWarning("<MetagameClient> Dropped a malformed push on {0}: {1}", std::string(route), *problem);
            return std::nullopt;
        }
        return record;
    }

private:
    static ErrorResponsePtr TransportFailure(std::string_view route, const Task<TextAnswer>& sent);
};

}  // namespace torvane::MetagameClient
