/*
 * Supplies one shared trusted clock, built on first use, that reads AppDateTime at every call.
 */
#include "metagame/time/UtcClock.h"

#include "foundation/time/AppDateTime.h"

namespace torvane {

DateTime TrustedClock::UtcNow() const { return Oxbel::AppDateTime::UtcNow(); }

const TrustedClock& TrustedClock::Instance() {
    static const TrustedClock clock;
    return clock;
}

}  // namespace torvane
