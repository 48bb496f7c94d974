/*
 * Works out reduced prices and their display text from one fraction.
 */
#include "config/store/SimpleDiscount.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/CompositeFormat.h"

namespace torvane::Store {

int SimpleDiscount::Apply(int cost) const {
    const float product = _value * static_cast<float>(cost);
    // Rounding down the reduction keeps prices whole: 0.25 off 99 is 24.75, so 24 comes off and 75
    // remains. A fraction above 1 stops at 0.
    return std::max(0, cost - static_cast<int>(std::floor(product)));
}

std::string SimpleDiscount::Format() const {
    const double percent = std::round(static_cast<double>(_value) * 100.0);
    return std::to_string(static_cast<long long>(percent)) + "%";
}

std::string SimpleDiscount::ToString() const { return torvane::Format("[SimpleDiscount: Value={0}]", _value); }

}  // namespace torvane::Store
