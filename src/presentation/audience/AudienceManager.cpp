/*
 * Draws person by person who joins a reaction and which track they play, over a list that
 * OnValidate gathers beforehand. The list holds plain pointers, so it has to be gathered again
 * when people are added or destroyed.
 */
#include "presentation/audience/AudienceManager.h"

#include "foundation/core/Logger.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/services/Random.h"
#include "platform/render/MaterialPropertySet.h"
#include "presentation/audience/AudienceAnimator.h"

namespace torvane {

using platform::engine::Random;

void AudienceManager::TriggerAnimation(std::span<const std::int32_t> tracks, float percentAffected, bool loop, bool restartIdle) {
    if (tracks.empty()) {
        Logger::LogWarning("[Audience] A reaction with no track to play is ignored");
        return;
    }
    platform::render::MaterialPropertySet block;
    for (AudiencePerson* person : peopleArray) {
        // A fraction, not a percentage: 0.25 lets about a quarter through.
        if (Random::Range(0.0f, 1.0f) > percentAffected) continue;
        // Comes before the trigger because it clears the running flag, which would make the person
        // ignore a one-shot.
        if (restartIdle) person->StartIdleTrack(block);
        const std::int32_t track = tracks[static_cast<std::size_t>(Random::Range(0, static_cast<int>(tracks.size())))];
        person->TriggerAnimation(track, loop, block);
    }
}

void AudienceManager::OnValidate() {
    peopleArray.clear();
    if (rootNode == nullptr) return;
    for (AudiencePerson* person : rootNode->entity()->GetComponentsInChildren<AudiencePerson>(false)) {
        if (person->entity()->activeInHierarchy()) peopleArray.push_back(person);
    }
}

}  // namespace torvane
