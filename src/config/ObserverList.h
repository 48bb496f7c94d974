#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace torvane {

// A list of callbacks invoked in subscription order. Subscribing gives a token that
// unsubscribes that one callback; a callback may unsubscribe itself while it runs.
template <typename... Args>
class ObserverList {
public:
    using Callback = std::function<void(Args...)>;
    using Token = std::size_t;

    Token Subscribe(Callback callback) {
        const Token token = ++_lastToken;
        _entries.push_back({token, std::move(callback)});
        return token;
    }

    void Unsubscribe(Token token) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it->token == token) {
                _entries.erase(it);
                return;
            }
        }
    }

    void Clear() { _entries.clear(); }
    bool Empty() const { return _entries.empty(); }
    std::size_t Count() const { return _entries.size(); }

    void Invoke(Args... args) const {
        const auto entries = _entries;
        for (const auto& entry : entries) entry.callback(args...);
    }

private:
    struct Entry {
        Token token;
        Callback callback;
    };

    std::vector<Entry> _entries;
    Token _lastToken = 0;
};

}  // namespace torvane
