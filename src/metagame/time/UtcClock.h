#pragma once

#include "foundation/time/DateTime.h"

namespace torvane {

// The current UTC time as the metagame's timing rules read it, afresh at each evaluation.
// Programs hand in the trusted clock; tests a clock they set to exact instants.
class UtcClock {
public:
    virtual ~UtcClock() = default;
    virtual DateTime UtcNow() const = 0;
};

// The application's trusted clock (AppDateTime::UtcNow): device time plus the validated
// server offset.
class TrustedClock final : public UtcClock {
public:
    DateTime UtcNow() const override;
    static const TrustedClock& Instance();
};

}  // namespace torvane
