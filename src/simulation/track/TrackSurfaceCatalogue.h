#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "config/IdTable.h"
#include "foundation/core/UniqueId.h"
#include "simulation/physics/PhysicsModifierData.h"

namespace torvane {

class CarData;

// The authored kinds of track surface, shared by every track; a track lists the ids of the
// kinds its surface codes stand for.
class TrackSurfaceCatalogue {
public:
    static constexpr const char* kResourcePath = "tracks/surfaces.json";

    struct Result;

    // {"surfaces": [{"id", "slowdownStatsFactor", "gripStatsFactor", ...}]}; unused places of
    // the authored factor sets (0) read as 1.
    static Result Parse(const nlohmann::json& json);
    // The built-in catalogue, read once; none (logged) when it is missing or malformed.
    static const TrackSurfaceCatalogue* BuiltIn();

    // None for an id that is not listed.
    std::shared_ptr<const PhysicsModifierData> Find(const UniqueId& id) const;
    // Warns, naming the car and the surface, of every car surface multiplier whose surface is
    // not listed: no track can have that surface, so the multiplier never applies. Answers how
    // many were found; run it when the content is loaded.
    int ReportUnknownSurfaces(const IdTable<CarData>& cars) const;
    const std::vector<std::shared_ptr<const PhysicsModifierData>>& Surfaces() const { return _surfaces; }

private:
    std::vector<std::shared_ptr<const PhysicsModifierData>> _surfaces;
};

struct TrackSurfaceCatalogue::Result {
    std::optional<TrackSurfaceCatalogue> catalogue;
    std::string error;
    explicit operator bool() const { return catalogue.has_value(); }
};

}  // namespace torvane
