/*
 * Turns Unix seconds into a DateTime, throwing where FromUnixSeconds returns nullopt, for callers
 * that expect the range to hold.
 */
#include "foundation/time/DateTimeExtensions.h"

#include <stdexcept>

namespace torvane {

DateTime DateTimeExtensions::FromEpoch(std::int64_t seconds) {
    auto time = DateTime::FromUnixSeconds(seconds);
    if (!time) {
        throw std::out_of_range("Specified argument was out of the range of valid values.");
    }
    return *time;
}

}  // namespace torvane
