/*
 * Reduces a finished transport task to an error or none, turning a task that failed into an error
 * record instead of letting its exception out.
 */
#include "metagame/client/AnswerReader.h"

namespace torvane::MetagameClient {

ErrorResponsePtr AnswerReader::ReadUntyped(std::string_view route, const Task<TextAnswer>& sent) {
    if (!sent.IsCompletedSuccessfully()) return TransportFailure(route, sent);
    return sent.Result().Error;
}

ErrorResponsePtr AnswerReader::TransportFailure(std::string_view route, const Task<TextAnswer>& sent) {
    std::string reason = "the transport gave no answer";
    if (sent.IsFaulted()) {
        try {
            // Rethrowing is how the message is got out of a stored exception; the second catch
            // covers thrown values that are not a std::exception.
            std::rethrow_exception(sent.Exception());
        } catch (const std::exception& error) {
            reason = error.what();
        } catch (...) {
            reason = "the transport failed";
        }
    } else if (sent.IsCanceled()) {
        reason = "the transport cancelled the request";
    }
    return MakeError(ErrorResponse::TransportFailureCode, "Request on " + std::string(route) + " failed: " + reason);
}

}  // namespace torvane::MetagameClient
