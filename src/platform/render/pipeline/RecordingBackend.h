#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/render/pipeline/RenderBackend.h"

namespace torvane::platform::render {

// Keeps every command it is given, in order, with the buffer that carried it: what tests of
// pass order read, and the text log of a frame. It also watches the two rules a frame must
// keep: every temporary released in its frame, and no blit reading the target it draws into.
class RecordingBackend final : public RenderBackend {
public:
    struct Entry {
        std::string buffer;
        Command command;
        // A blit's destination with CurrentActiveTarget resolved to the bound target.
        std::string resolvedDestination;
    };

    void Execute(const CommandBuffer& buffer) override;

    const std::vector<Entry>& entries() const { return _entries; }
    // The commands of one kind, in order.
    template <class T>
    std::vector<T> All() const {
        std::vector<T> found;
        for (const Entry& entry : _entries) {
            if (const T* command = std::get_if<T>(&entry.command)) found.push_back(*command);
        }
        return found;
    }
    // Temporaries asked for and not yet released.
    const std::multiset<std::string>& liveTemporaries() const { return _live; }
    // Blits that read the target they drew into ("source -> destination").
    const std::vector<std::string>& feedbackBlits() const { return _feedback; }
    // Releases of names not held.
    const std::vector<std::string>& strayReleases() const { return _strayReleases; }
    // "[buffer] command" lines.
    std::string Log() const;
    void Clear();

private:
    std::vector<Entry> _entries;
    std::multiset<std::string> _live;
    std::vector<std::string> _feedback;
    std::vector<std::string> _strayReleases;
    std::string _bound;
};

}  // namespace torvane::platform::render
