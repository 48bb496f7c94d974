#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace torvane {

// An event without arguments whose handler list may be changed from any thread; raising it
// calls a snapshot of the handlers, so a handler may add or remove handlers while it runs.
class SharedEvent {
public:
    using Handler = std::function<void()>;
    using Token = std::size_t;

    Token Add(Handler handler) {
        std::lock_guard lock(_mutex);
        const Token token = ++_lastToken;
        _handlers.push_back({token, std::move(handler)});
        return token;
    }

    void Remove(Token token) {
        std::lock_guard lock(_mutex);
        for (auto it = _handlers.begin(); it != _handlers.end(); ++it) {
            if (it->first == token) {
                _handlers.erase(it);
                return;
            }
        }
    }

    void Raise() const {
        std::vector<std::pair<Token, Handler>> snapshot;
        {
            std::lock_guard lock(_mutex);
            snapshot = _handlers;
        }
        for (const auto& [token, handler] : snapshot) handler();
    }

    std::size_t Count() const {
        std::lock_guard lock(_mutex);
        return _handlers.size();
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::pair<Token, Handler>> _handlers;
    Token _lastToken = 0;
};

}  // namespace torvane
