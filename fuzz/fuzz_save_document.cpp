// Any bytes either read as a document or fail with one of the reader's documented errors, and
// a document that was read writes a form that reads back to the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

#include "foundation/core/Exceptions.h"
#include "foundation/save/SaveDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using torvane::SaveDocument;
    std::vector<uint8_t> written;
    try {
        written = SaveDocument::FromRawBytes(std::span<const uint8_t>(data, size)).ToRawBytes();
    } catch (const torvane::EndOfStreamException&) {
        return 0;
    } catch (const torvane::FormatException&) {
        return 0;
    } catch (const std::out_of_range&) {
        return 0;
    }
    if (SaveDocument::FromRawBytes(written).ToRawBytes() != written) std::abort();
    return 0;
}
