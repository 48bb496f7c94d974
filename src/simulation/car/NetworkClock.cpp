/*
 * Keeps one shared time source, which Time calls on each read while one is installed.
 */
#include "simulation/car/NetworkClock.h"

#include <utility>

#include "platform/engine/core/Time.h"

namespace torvane {

namespace {

std::function<float()>& Source() {
    static std::function<float()> source;
    return source;
}

}  // namespace

float NetworkClock::Time() { return Source() ? Source()() : platform::engine::Time::unscaledTime(); }

void NetworkClock::Install(std::function<float()> source) { Source() = std::move(source); }

// Nested scopes must end in reverse order, because each puts back the source it found.
NetworkClock::Scope::Scope(std::function<float()> source) : _previous(std::exchange(Source(), std::move(source))) {}

NetworkClock::Scope::~Scope() { Source() = std::move(_previous); }

}  // namespace torvane
