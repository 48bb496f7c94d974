#pragma once

#include <memory>
#include <string_view>

#include "simulation/track/BuiltTrack.h"

namespace torvane {

// The tracks of the built-in resources, each built once per process on first use and then
// shared by every race and scene on it.
class TrackLibrary {
public:
    // None, logged once, when the file is missing or cannot be built.
    static std::shared_ptr<const BuiltTrack> Get(std::string_view resourcePath);
    // Forgets every built track (tests that swap the data folder).
    static void Clear();
};

}  // namespace torvane
