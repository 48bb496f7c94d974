/*
 * Turns failed checks on wire data into FormatExceptions that name the offending record or count.
 */
#include "simulation/WireChecks.h"

#include "foundation/core/CompositeFormat.h"
#include "foundation/core/Exceptions.h"

namespace torvane::WireChecks {

void RequireFinite(bool allFinite, std::string_view record) {
    if (!allFinite) throw FormatException(Format("The {0} holds a value that is not a finite number.", record));
}

void RequireCount(int count, std::size_t itemBytes, std::size_t remainingBytes, std::string_view what) {
    // Dividing avoids the overflow count * itemBytes could cause; itemBytes must not be zero. With
    // 100 bytes left and 84-byte items, 1 passes and 2 throws.
    if (count < 0 || static_cast<std::size_t>(count) > remainingBytes / itemBytes) {
        throw FormatException(Format("The count of {0} ({1}) does not fit the {2} bytes left.", what, count, remainingBytes));
    }
}

}  // namespace torvane::WireChecks
