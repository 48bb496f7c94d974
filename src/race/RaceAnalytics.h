#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/containers/ClientIdMap.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// The statistics of one race that the match-finish analytics event carries.
class RaceAnalytics {
public:
    class CarAnalytics {
    public:
        struct LapAnalytics {
            std::int32_t position = 0;
            float lapTime = 0.0f;
        };

        // Hits of either kind no more than this apart count once.
        static constexpr float CollisionDebounce = 1.0f;

        CarAnalytics(std::string playerName, UniqueId publicId, bool isLocalPlayer)
            : playerName(std::move(playerName)), publicId(publicId), isLocalPlayer(isLocalPlayer) {}

        // now: seconds of the race's clock.
        void AddDynamicCollision(float now) { Count(dynamicCollisions, now); }
        void AddStaticCollision(float now) { Count(staticCollisions, now); }
        void AddDriftTime(float seconds) { driftTime += seconds; }
        // Negative surface ids count as surface 0.
        void AddSurfaceTime(float seconds, std::int32_t surface) {
            if (surface < 0) surface = 0;
            for (auto& [id, time] : surfaceTimes) {
                if (id == surface) {
                    time += seconds;
                    return;
                }
            }
            surfaceTimes.emplace_back(surface, seconds);
        }

        std::string playerName;
        UniqueId publicId;
        bool isLocalPlayer = false;
        std::int32_t finalPlacement = 0;
        std::int32_t dynamicCollisions = 0;
        std::int32_t staticCollisions = 0;
        float driftTime = 0.0f;
        // Seconds by surface id, in the order the surfaces were first seen.
        std::vector<std::pair<std::int32_t, float>> surfaceTimes;
        // By lap number.
        std::map<std::int32_t, LapAnalytics> lapAnalytics;

    private:
        void Count(std::int32_t& counter, float now) {
            if (_counted && now - _lastCollisionTime <= CollisionDebounce) return;
            ++counter;
            _counted = true;
            _lastCollisionTime = now;
        }
        bool _counted = false;
        float _lastCollisionTime = 0.0f;
    };

    ClientIdMap<CarAnalytics> cars;
};

}  // namespace torvane
