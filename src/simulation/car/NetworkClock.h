#pragma once

#include <functional>

namespace torvane {

// The synchronised network clock (seconds on the server's time scale) as the cars read it. The
// match networking installs its clock here; until then, and offline, the engine's unscaled time
// stands in, which is the local stopwatch on either end.
class NetworkClock {
public:
    static float Time();
    // An empty source restores the engine's unscaled time.
    static void Install(std::function<float()> source);

    // Reads the given clock until the scope ends, then the one before it again.
    class Scope {
    public:
        explicit Scope(std::function<float()> source);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::function<float()> _previous;
    };
};

}  // namespace torvane
