#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/store/IDiscount.h"

namespace torvane::Store {

class IBuyable;

// Takes a fixed fraction off every price (0.25 takes off a quarter).
class SimpleDiscount final : public IDiscount {
public:
    using Filter = std::function<bool(const IBuyable&)>;

    explicit SimpleDiscount(float value, std::vector<Filter> filters = {}) : _value(value), _filters(std::move(filters)) {}

    float Value() const { return _value; }
    const std::vector<Filter>& Filters() const { return _filters; }

    // max(0, cost - floor(Value * cost)), the product in single precision.
    int Apply(int cost) const override;
    // The fraction as a whole percentage: 0.25 gives "25%".
    std::string Format() const override;
    std::string ToString() const;

private:
    float _value;
    std::vector<Filter> _filters;
};

}  // namespace torvane::Store
