#pragma once

#include <cstdint>
#include <map>
#include <string>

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

        // Hits closer together than this count once.
        static constexpr float CollisionDebounce = 1.0f;

        CarAnalytics(std::string playerName, UniqueId publicId, bool isLocalPlayer)
            : playerName(std::move(playerName)), publicId(publicId), isLocalPlayer(isLocalPlayer) {}

        // now: seconds of the race's clock.
        void AddDynamicCollision(float now) { Count(dynamicCollisions, _lastDynamic, now); }
        void AddStaticCollision(float now) { Count(staticCollisions, _lastStatic, now); }
        void AddDriftTime(float seconds) { driftTime += seconds; }

        std::string playerName;
        UniqueId publicId;
        bool isLocalPlayer = false;
        std::int32_t finalPlacement = 0;
        std::int32_t dynamicCollisions = 0;
        std::int32_t staticCollisions = 0;
        float driftTime = 0.0f;
        // By lap number.
        std::map<std::int32_t, LapAnalytics> lapAnalytics;

    private:
        static void Count(std::int32_t& counter, float& last, float now) {
            if (counter > 0 && now - last < CollisionDebounce) return;
            ++counter;
            last = now;
        }
        float _lastDynamic = 0.0f;
        float _lastStatic = 0.0f;
    };

    ClientIdMap<CarAnalytics> cars;
};

}  // namespace torvane
