#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/core/UniqueId.h"
#include "simulation/track/BuiltTrack.h"
#include "simulation/track/TrackDefinition.h"
#include "simulation/track/TrackSurfaceCatalogue.h"

namespace torvane {

// Builds a track from its authored segment chain: the road swept along the segments with
// kerbs and walls, the centre and ideal race lines with their curve markers, eight spawn
// slots behind the start line, the start lights, the restart volume below the track and the
// authored triggers. Authoring faults that still give a usable track are warnings.
class TrackBuilder {
public:
    static constexpr int kSpawnSlotCount = 8;

    struct Result {
        std::unique_ptr<BuiltTrack> track;
        std::string error;

        explicit operator bool() const { return track != nullptr; }
    };

    // The surface ids of the definition are looked up in the catalogue (none: every surface
    // is neutral and warned about).
    static Result Build(const TrackDefinition& definition, const TrackSurfaceCatalogue* catalogue = nullptr);
    // Reads and builds a track data file of the built-in resources with the built-in surface
    // catalogue; failures are logged.
    static Result Load(std::string_view resourcePath);
    static Result Load(const UniqueId& trackId) { return Load(ResourcePath(trackId)); }
    // "tracks/<id>.json".
    static std::string ResourcePath(const UniqueId& trackId);

private:
    class Builder;
};

}  // namespace torvane
