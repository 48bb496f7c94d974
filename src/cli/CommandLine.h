#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"

namespace torvane {

// What the command-line modes share: the routing of log messages.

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
