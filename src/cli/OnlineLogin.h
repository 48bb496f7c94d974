#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "foundation/core/UniqueId.h"

namespace torvane {

class ConfigDatabase;
class PrivateProfile;
class TourData;
struct MetagameSession;

// The online race of a logged-in player: asks the metagame server for a match on a tour,
// waits for the found-match push, and races the pushed match on its dedicated server as the
// player's seat. The metagame client stays connected throughout; its frames run with the race's.
class OnlineLogin {
public:
    struct Settings {
        // None: the first tour, in tour order, whose entry fee the player can pay.
        std::optional<UniqueId> tour;
        bool json = false;
        std::uint32_t seed = 1;
        // Race frames paced at the wall clock; false for a server in the same process.
        bool realTime = true;
        // Runs at the start of every frame: a server in the same process takes its frame here.
        std::function<void()> eachFrame;
        // Wall-clock seconds the found-match push may take.
        double searchSeconds = 60.0;
    };

    // What the search and the race left behind: the tour raced and its entry fee.
    struct Outcome {
        int code = 1;
        UniqueId tourId;
        std::int32_t fee = 0;
    };

    OnlineLogin(Settings settings, std::shared_ptr<const ConfigDatabase> config);

    // The first tour in tour order whose fee those coins pay; none when they pay none.
    static std::shared_ptr<const TourData> FirstPayableTour(const ConfigDatabase& config, std::int32_t coins);

    // 0 when the race came to an end; 1, with one "torvane:" line on err, when no tour fits,
    // the server refused the search ("403": the player cannot pay), found no match ("400"), did
    // not answer in time or dropped the player, or the race failed.
    Outcome FindAndRace(MetagameSession& session, std::ostream& out, std::ostream& err) const;

    // One frame of the client: the hook, then the engine's main loop.
    void Frame() const;

private:
    Settings _settings;
    std::shared_ptr<const ConfigDatabase> _config;
};

}  // namespace torvane
