#pragma once

#include <string>
#include <vector>

#include "config/cars/ACarPartConfig.h"
#include "config/cars/CarPartBaseData.h"
#include "config/cars/CarParts.h"
#include "config/game/PhysicsStatsFactor.h"
#include "config/json/JsonMapFwd.h"
#include "platform/engine/math/AnimationCurve.h"

namespace torvane {

// The car config adds the difficulty label ("easy", "medium", "advanced", any case).
class CarConfig final : public ACarPartConfig {
public:
    static constexpr std::string_view FullTypeName = "CarData.CarConfig";
    using HasOwnFields = void;
    const std::string& Difficulty() const { return _difficulty; }

    // A car needs its base parameters as well.
    void Validate() const override;

protected:
    // The car's own vector carries the deck: mass, top speed, drag (which scales the engine
    // force) and wheelbase are above 0 at every level.
    void CheckReached(const CarParams& reached, const std::string& field) const override;

private:
    friend struct JsonMap<CarConfig>;
    std::string _difficulty;
};

// An authored car: its physics and visual templates by resource name and its own factors on
// particular track surfaces.
class CarData final : public CarPartBaseData<CarConfig> {
public:
    using HasOwnFields = void;
    using CarConfig = torvane::CarConfig;
    using CarItem = TypedPartItem<CarData>;

    // Factors used for this car on one kind of track surface instead of the surface's own.
    struct SurfaceMultiplier {
        UniqueId _surfaceId;
        PhysicsStatsFactor _slowdownStatsFactor;
        PhysicsStatsFactor _gripStatsFactor;

        const UniqueId& SurfaceId() const { return _surfaceId; }
        const PhysicsStatsFactor& SlowdownStatsFactor() const { return _slowdownStatsFactor; }
        const PhysicsStatsFactor& GripStatsFactor() const { return _gripStatsFactor; }
    };

    // The category key as stored (screens localise it).
    const std::string& Category() const { return _carCategory; }
    const std::string& CarPrefabName() const { return _carPrefabName; }
    const std::string& CarRemoteVisualName() const { return _carRemoteVisualName; }
    const std::string& CarLocalVisualName() const { return _carLocalVisualName; }
    const std::string& CarStoreVisualName() const { return _carStoreVisualName; }
    const platform::engine::AnimationCurve& MaxSteerAngleSpeedCurve() const { return _maxSteerAngleSpeedCurve; }
    const std::vector<SurfaceMultiplier>& SurfaceMultipliers() const { return _surfaceMultipliers; }
    const std::string& CarIcon() const { return _carIcon; }
    // The unlock description in the current language; a missing key gives the key itself.
    std::string CarUnlockDescription() const;

    // Authored factor sets read 0 as "unused": such places become 1.
    void ApplyAuthoredDefaults();
    // A surface listed twice is an authoring error: it is reported and the first entry kept,
    // so that no race fails on it.
    void DropRepeatedSurfaces();

private:
    friend struct JsonMap<CarData>;

    std::string _carCategory;
    std::string _carPrefabName;
    std::string _carRemoteVisualName;
    std::string _carLocalVisualName;
    std::string _carStoreVisualName;
    platform::engine::AnimationCurve _maxSteerAngleSpeedCurve;
    std::vector<SurfaceMultiplier> _surfaceMultipliers;
    std::string _carIcon;
    std::string _carUnlockDescription;
};

}  // namespace torvane
