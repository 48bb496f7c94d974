#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/core/SharedEvent.h"
#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane {

// The component on a trigger volume that turns the volume's enter, stay and exit reports into
// events, for objects whose tag is listed (exact, case-sensitive).
class ColliderEventTrigger : public platform::engine::ScriptBehaviour {
public:
    ColliderEventTrigger() = default;
    ColliderEventTrigger(const ColliderEventTrigger&) = default;

    // Authored.
    void Setup(bool enter, bool stay, bool exit, std::vector<std::string> tags);

    SharedEvent EventEnterTrigger;
    SharedEvent EventStayTrigger;
    SharedEvent EventExitTrigger;

    // The trigger volume's callbacks, with the tag of the other collider.
    void OnTriggerEnter(std::string_view otherTag);
    void OnTriggerStay(std::string_view otherTag);
    void OnTriggerExit(std::string_view otherTag);

    bool Enter() const { return _enter; }
    bool Stay() const { return _stay; }
    bool Exit() const { return _exit; }
    const std::vector<std::string>& Tags() const { return _tags; }

private:
    bool Accepts(std::string_view tag) const;

    bool _enter = false;
    bool _stay = false;
    bool _exit = false;
    std::vector<std::string> _tags;
};

}  // namespace torvane
