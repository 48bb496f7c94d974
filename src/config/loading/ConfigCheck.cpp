/*
 * Each check returns when the value is acceptable and otherwise ends in Fail, which throws a
 * ConfigLoadError with empty file and record. The float checks run Finite first, so NaN and
 * infinity are reported as not finite instead of as out of range.
 */
#include "config/loading/ConfigCheck.h"

#include <cmath>
#include <sstream>

#include "config/loading/ConfigLoadError.h"

namespace torvane {

namespace {

std::string Text(float value) {
    std::ostringstream text;
    // Stream formatting keeps small values readable: 1e-7 gives "1e-07", where std::to_string
    // would give "0.000000".
    text << value;
    return text.str();
}

}  // namespace

void ConfigCheck::Fail(const std::string& field, const std::string& problem) { throw ConfigLoadError({}, {}, field, problem); }

void ConfigCheck::Finite(float value, const std::string& field) {
    if (!std::isfinite(value)) Fail(field, "must be a finite number, is " + Text(value));
}

void ConfigCheck::Positive(float value, const std::string& field) {
    Finite(value, field);
    if (!(value > 0.0f)) Fail(field, "must be above 0, is " + Text(value));
}

void ConfigCheck::NotNegative(float value, const std::string& field) {
    Finite(value, field);
    // NaN would pass this comparison, so the Finite call above has to stay.
    if (value < 0.0f) Fail(field, "must not be negative, is " + Text(value));
}

void ConfigCheck::AtLeast(std::int64_t value, std::int64_t minimum, const std::string& field) {
    if (value < minimum) Fail(field, "must be at least " + std::to_string(minimum) + ", is " + std::to_string(value));
}

void ConfigCheck::Below(float value, float limit, const std::string& field, const std::string& why) {
    Finite(value, field);
    if (!(value < limit)) Fail(field, "must be below " + Text(limit) + " (" + why + "), is " + Text(value));
}

}  // namespace torvane
