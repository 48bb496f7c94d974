/*
 * Swaps the process-wide log sink in the constructor and puts the old one back in the destructor,
 * so nested instances must end in reverse order and err must outlive them.
 */
#include "cli/CommandLine.h"

namespace torvane {

ProblemsToStream::ProblemsToStream(std::ostream& err)
    : _previous(std::make_shared<platform::engine::LogSink>(platform::engine::Debug::SetSink(nullptr))) {
    // The old sink sits behind a shared pointer so that this lambda and the destructor reach the
    // same one.
    platform::engine::Debug::SetSink([&err, previous = _previous](platform::engine::LogType type, std::string_view message) {
        if (*previous) (*previous)(type, message);
        if (type == platform::engine::LogType::Log) return;
        err << (type == platform::engine::LogType::Warning ? "[warning] " : "[error] ") << message << "\n";
    });
}

ProblemsToStream::~ProblemsToStream() { platform::engine::Debug::SetSink(std::move(*_previous)); }

}  // namespace torvane
