#pragma once

#include <string>

namespace torvane::Store {

// A price reduction applied whenever a price is read through its CurrencyValue.
class IDiscount {
public:
    virtual ~IDiscount() = default;
    virtual int Apply(int cost) const = 0;
    // The discount as text for display.
    virtual std::string Format() const = 0;
};

}  // namespace torvane::Store
