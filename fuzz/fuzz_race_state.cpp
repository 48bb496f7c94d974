// The server's race state as a client reads it from the game-state message.
#include "NetFuzz.h"
#include "net/messages/GameplayMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    torvane::fuzz::CheckDecoder<torvane::GameStateMessage>(std::span<const std::uint8_t>(data, size));
    return 0;
}
