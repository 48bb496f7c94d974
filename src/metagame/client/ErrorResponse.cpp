#include "metagame/client/ErrorResponse.h"

namespace torvane::MetagameClient {

std::string ErrorResponse::ToString() const { return Code + " " + Msg; }

}  // namespace torvane::MetagameClient
