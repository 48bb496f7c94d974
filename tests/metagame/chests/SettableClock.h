#pragma once

#include "foundation/time/DateTime.h"
#include "metagame/time/UtcClock.h"

namespace torvane::testing {

// A clock that stands at the instant a test sets.
class SettableClock final : public UtcClock {
public:
    SettableClock() : _now(*DateTime::FromCivil({2026, 3, 1, 12, 0, 0, 0})) {}
    DateTime UtcNow() const override { return _now; }
    void Set(DateTime now) { _now = now; }
    void Advance(TimeSpan span) { _now = _now + span; }

private:
    DateTime _now;
};

}  // namespace torvane::testing
