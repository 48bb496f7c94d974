// A participant profile as it arrives inside the joined-match message.
#include "NetFuzz.h"
#include "net/messages/MatchProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    torvane::fuzz::CheckDecoder<torvane::MatchProfile>(std::span<const std::uint8_t>(data, size));
    return 0;
}
