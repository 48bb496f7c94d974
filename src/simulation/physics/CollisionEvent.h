#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "simulation/physics/CollisionInfo.h"

namespace torvane {

// A multicast callback taking a CollisionInfo by value. Raising it with no listener does
// nothing; a listener may unsubscribe itself, or another, while the event is being raised.
// Raising allocates nothing.
class CollisionEvent {
public:
    using Handler = std::function<void(CollisionInfo)>;

    // Returns the token that unsubscribes the handler.
    int Subscribe(Handler handler) {
        _handlers.emplace_back(++_lastToken, std::move(handler));
        return _lastToken;
    }

    void Unsubscribe(int token) {
        for (auto& entry : _handlers) {
            if (entry.first == token) entry.second = nullptr;
        }
        if (_raising == 0) Compact();
    }

    bool HasListeners() const {
        for (const auto& entry : _handlers) {
            if (entry.second) return true;
        }
        return false;
    }

    void Raise(const CollisionInfo& info) {
        ++_raising;
        for (size_t i = 0; i < _handlers.size(); ++i) {
            if (_handlers[i].second) _handlers[i].second(info);
        }
        if (--_raising == 0) Compact();
    }

private:
    void Compact() {
        std::erase_if(_handlers, [](const auto& entry) { return !entry.second; });
    }

    std::vector<std::pair<int, Handler>> _handlers;
    int _lastToken = 0;
    int _raising = 0;
};

}  // namespace torvane
