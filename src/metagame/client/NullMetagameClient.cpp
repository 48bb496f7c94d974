/*
 * Fails a request at once: the task completes normally, carrying an error and no text.
 */
#include "metagame/client/NullMetagameClient.h"

namespace torvane::MetagameClient {

Task<TextAnswer> NullMetagameClient::RequestText(const std::string&, const Json&) {
    return Task<TextAnswer>::FromResult({MakeError("", ""), std::nullopt});
}

}  // namespace torvane::MetagameClient
