#pragma once

#include <cstdint>
#include <string>

namespace torvane {

// The checks loaded records run on the values the physics and the race rules divide by or
// count with. Each failed check throws a ConfigLoadError naming the field and the value; the
// loading road adds the file and the record.
class ConfigCheck {
public:
    static void Finite(float value, const std::string& field);
    static void Positive(float value, const std::string& field);
    static void NotNegative(float value, const std::string& field);
    static void AtLeast(std::int64_t value, std::int64_t minimum, const std::string& field);
    static void Below(float value, float limit, const std::string& field, const std::string& why);
    [[noreturn]] static void Fail(const std::string& field, const std::string& problem);
};

}  // namespace torvane
