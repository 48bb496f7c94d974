/*
 * Casts one ray at the track layer and returns the closest of the hits it collected, or none.
 */
#include "driving/abilities/TrackGround.h"

#include <array>

#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/ILayerAssigner.h"
#include "simulation/physics/RaycastHits.h"

namespace torvane {

using platform::engine::QueryTriggerInteraction;
using platform::engine::RaycastHit;

std::optional<RaycastHit> TrackGround::Below(platform::engine::PhysicsScene* scene, const ILayerAssigner* layers, Vector3 position) {
    if (scene == nullptr || layers == nullptr) return std::nullopt;
    std::array<RaycastHit, 8> hits;
    // The lift counts against the length: from 1 m above, a 25 m ray reaches 24 m below the
    // position. At most 8 hits are collected.
    const int count = scene->Raycast(position + Vector3::Up() * RayLift, Vector3::Down(), hits, RayLength,
                                     LayerMask(layers->GetTrackLayer()), QueryTriggerInteraction::Ignore);
    if (count <= 0) return std::nullopt;
    return hits[static_cast<std::size_t>(ClosestHitIndex(hits, count))];
}

}  // namespace torvane
