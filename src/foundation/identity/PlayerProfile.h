#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Oxbel {

// The player id that the maker's service modules report under, kept in the preference store.
class PlayerProfile {
public:
    static constexpr std::string_view PlayerIdKey = "Oxbel.Core.PlayerProfile.PlayerId";

    using Listener = std::function<void()>;

    // The cached id, else the stored one ("" when absent), which is then cached.
    static const std::string& PlayerId();
    // An empty value or the current one is ignored; otherwise the id is cached, stored and
    // flushed, and PlayerIdChanged is raised.
    static void SetPlayerId(std::string_view playerId);

    // PlayerIdChanged: returns a handle for Unsubscribe.
    static std::size_t SubscribePlayerIdChanged(Listener listener);
    static void UnsubscribePlayerIdChanged(std::size_t handle);

    // Forgets the cached id (tests point the preference store elsewhere between cases).
    static void ClearCache();

private:
    struct Subscription {
        std::size_t handle;
        Listener listener;
    };
    static std::string& CurrentInfo();
    static std::vector<Subscription>& Listeners();
};

}  // namespace Oxbel
