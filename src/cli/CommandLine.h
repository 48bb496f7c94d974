#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"

namespace torvane {

// What the command-line modes share: their option values and the routing of log messages.

// The value after the option at `i`, moving `i` onto it; none (and `error` set) when the option
// is last.
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& option,
                                       std::string& error);

// While it lives, the program's progress notes stay quiet and its warnings and errors reach
// `err` as "[warning] ..." and "[error] ..." lines. A sink set before (a developer's or a
// test's) still hears everything, and is back when this ends.
class ProblemsToStream {
public:
    explicit ProblemsToStream(std::ostream& err);
    ~ProblemsToStream();
    ProblemsToStream(const ProblemsToStream&) = delete;
    ProblemsToStream& operator=(const ProblemsToStream&) = delete;

private:
    std::shared_ptr<platform::engine::LogSink> _previous;
};

}  // namespace torvane
