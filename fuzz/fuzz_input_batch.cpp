// A client's input batch as the server reads it.
#include "NetFuzz.h"
#include "net/messages/NetworkMessageList.h"
#include "platform/engine/Debug.h"
#include "simulation/UserInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto silent = torvane::platform::engine::Debug::SetSink([](torvane::platform::engine::LogType, std::string_view) {});
    // The bytes go to the list's decoder directly, with no message framing or id in front, so each
    // change to the input lands in the batch itself.
    torvane::fuzz::CheckDecoder<torvane::NetworkMessageList<torvane::UserInput>>(std::span<const std::uint8_t>(data, size));
    return 0;
}
