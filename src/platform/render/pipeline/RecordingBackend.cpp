/*
 * Records commands in order while replaying just enough state to check them: which temporaries are
 * held and which target is bound. That state carries over from one buffer to the next until Clear,
 * so a temporary may be released by a later buffer than the one that asked for it.
 */
#include "platform/render/pipeline/RecordingBackend.h"

namespace torvane::platform::render {

void RecordingBackend::Execute(const CommandBuffer& buffer) {
    for (const Command& command : buffer.commands()) {
        Entry entry{buffer.name(), command, {}};
        if (const auto* get = std::get_if<command::GetTemporaryRT>(&command)) {
            _live.insert(get->name);
        } else if (const auto* release = std::get_if<command::ReleaseTemporaryRT>(&command)) {
            const auto held = _live.find(release->name);
            if (held == _live.end()) {
                _strayReleases.push_back(release->name);
            } else {
                // Erases one entry by iterator, since erasing by name would drop them all: two
                // gets and one release of a name leave one live.
                _live.erase(held);
            }
        } else if (const auto* bind = std::get_if<command::SetRenderTarget>(&command)) {
            _bound = bind->target;
        } else if (const auto* blit = std::get_if<command::Blit>(&command)) {
            // Resolved before the comparison, so with "A" bound, a blit from "A" to
            // CurrentActiveTarget is noted as "A -> A".
            entry.resolvedDestination = blit->destination == CurrentActiveTarget ? _bound : blit->destination;
            if (entry.resolvedDestination == blit->source) _feedback.push_back(blit->source + " -> " + entry.resolvedDestination);
        }
        _entries.push_back(std::move(entry));
    }
}

std::string RecordingBackend::Log() const {
    std::string log;
    for (const Entry& entry : _entries) log += "[" + entry.buffer + "] " + Describe(entry.command) + "\n";
    return log;
}

void RecordingBackend::Clear() {
    _entries.clear();
    _live.clear();
    _feedback.clear();
    _strayReleases.clear();
    _bound.clear();
}

}  // namespace torvane::platform::render
