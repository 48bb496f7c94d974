/*
 * Keeps one map from resource path to built track for the whole process, guarded by one mutex that
 * stays locked during a build, so a second caller waits instead of building the same track again.
 */
#include "simulation/track/TrackLibrary.h"

#include <map>
#include <mutex>
#include <string>

#include "simulation/track/TrackBuilder.h"

namespace torvane {

namespace {

std::mutex& LibraryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::shared_ptr<const BuiltTrack>, std::less<>>& Built() {
    static std::map<std::string, std::shared_ptr<const BuiltTrack>, std::less<>> built;
    return built;
}

}  // namespace

std::shared_ptr<const BuiltTrack> TrackLibrary::Get(std::string_view resourcePath) {
    std::lock_guard lock(LibraryMutex());
    auto& built = Built();
    if (const auto found = built.find(resourcePath); found != built.end()) {
        return found->second;
    }
    TrackBuilder::Result result = TrackBuilder::Load(resourcePath);
    std::shared_ptr<const BuiltTrack> track = std::move(result.track);
    // A null track is stored too, so a path that failed is not tried again until Clear.
    built.emplace(std::string(resourcePath), track);
    return track;
}

void TrackLibrary::Clear() {
    std::lock_guard lock(LibraryMutex());
    Built().clear();
}

}  // namespace torvane
