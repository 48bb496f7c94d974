#pragma once

#include <array>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/services/RandomGenerator.h"
#include "simulation/track/ArtKit.h"
#include "simulation/track/ArtObject.h"
#include "simulation/track/ITrackArtDrawer.h"
#include "simulation/track/SplineSlotRenderCall.h"
#include "simulation/track/TrackBezierCoords.h"

namespace torvane {

class Track;

// The scene component that turns every art slot of every segment of a track into instanced
// batches, one per distinct art object, rebuilt and drawn every frame. Scatter comes from the
// renderer's own generator, re-seeded per repetition, so the art is the same in every frame
// and no other user of random numbers is disturbed.
class TrackRenderer : public platform::engine::ScriptBehaviour {
public:
    static constexpr int kMaxInstancesPerBatch = 512;

    TrackRenderer() = default;
    // A copy carries the authored fields and the drawer, not the batches of the frame.
    TrackRenderer(const TrackRenderer& other) : ScriptBehaviour(other), track(other.track), kit(other.kit), _drawer(other._drawer) {}

    // Authored: the track whose art is drawn and the catalogue used for every slot.
    platform::engine::Ref<Track> track;
    std::shared_ptr<ArtKit> kit;

    // Where the batches are drawn. A renderer without its own drawer uses the default one,
    // which the render layer installs; with neither nothing is drawn (headless runs).
    void SetDrawer(ITrackArtDrawer* drawer) { _drawer = drawer; }
    static void SetDefaultDrawer(ITrackArtDrawer* drawer);

    // The per-frame update: rebuild, then draw.
    void Update() override;
    void BuildCallBuffer(const Track* track);
    // Draws every batch in the order the batches were created.
    void Updaty();
    void AddArtObject(const ArtObject& artObject);

    // The batches of the current frame, in creation order.
    std::span<const std::unique_ptr<SplineSlotRenderCall>> Calls() const { return {_calls.data(), _callCount}; }
    const SplineSlotRenderCall* FindCall(const ArtObject& artObject) const;

protected:
    void OnCloned(const platform::engine::CloneMap& map) override;

private:
    std::array<TrackBezierCoords, 4> bezierPoints{};
    std::unordered_map<ArtObject, std::size_t> instancedCalls;
    // Batches are made afresh each frame, into buffers kept from earlier frames.
    std::vector<std::unique_ptr<SplineSlotRenderCall>> _calls;
    std::size_t _callCount = 0;
    platform::engine::RandomGenerator _random;
    ITrackArtDrawer* _drawer = nullptr;
};

}  // namespace torvane
