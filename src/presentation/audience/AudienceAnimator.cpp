/*
 * Picks clips and start times for a crowd member, keeps them as shader parameters in the member's
 * own property block and tells the crowd renderer of the change. The idle clip has to be set
 * before a reaction is triggered, because the trigger schedules the stored idle clip to follow it.
 * The block callers pass in is scratch space, overwritten from the member's block on a write.
 * AudiencePerson adds a flag that holds off one-shots while a reaction runs.
 */
#include "presentation/audience/AudienceAnimator.h"

#include "platform/engine/services/Random.h"
#include "presentation/audience/AudienceShaderGlobals.h"
#include "presentation/audience/CrowdRenderer.h"

namespace torvane {

using platform::engine::Random;
using platform::engine::Vector4;
using platform::render::MaterialPropertySet;

namespace {

// `count` must not be zero, which callers check first. Wrap(9, 8) is 1, and Wrap(-1, 8) is -1.
int Wrap(int track, int count) { return track % count; }

}  // namespace

AudienceAnimationType AudienceAnimator::StartingTrack() {
    static constexpr AudienceAnimationType kStarts[] = {AudienceAnimationType::ClappingSit, AudienceAnimationType::ClappingStand,
                                                        AudienceAnimationType::Leaning, AudienceAnimationType::Watching};
    // Relies on the integer range leaving out its upper bound, as index 4 would lie past the
    // array.
    return kStarts[Random::Range(0, 4)];
}

void AudienceAnimator::Awake() {
    if (currentTrack == AudienceAnimationType::None) currentTrack = StartingTrack();
    if (meshRenderer != nullptr) meshRenderer->Add(this);
    MaterialPropertySet block;
    SetIdleTrack(static_cast<int>(currentTrack), block);
    // The call is virtual: an AudiencePerson thereby starts with its running flag set, so
    // one-shots are ignored until StartIdleTrack clears it.
    TriggerAnimation(static_cast<int>(currentTrack), true, block);
    RandomizeColor(block);
}

void AudienceAnimator::OnDestroy() {
    // The renderer was given a raw pointer to this member in Awake, so it must be taken back
    // before the member goes.
    if (meshRenderer != nullptr) meshRenderer->Remove(this);
}

void AudienceAnimator::OnValidate() {
    if (meshRenderer != nullptr) _materialName = meshRenderer->material.name();
    MaterialPropertySet block;
    TriggerAnimation(static_cast<int>(currentTrack), true, block);
}

int AudienceAnimator::GetTrackCount() const { return animationSheet ? static_cast<int>(animationSheet->animations.size()) : 0; }

float AudienceAnimator::GetTrackDuration(int track) const {
    // An index outside the clips gives 0 here, whereas TriggerAnimation wraps one that is too
    // high.
    if (track < 0 || track >= GetTrackCount()) return 0.0f;
    return static_cast<float>(animationSheet->animations[static_cast<std::size_t>(track)].duration);
}

// Needs a sheet; callers make sure of one by checking the track count first. A clip of 30 frames
// lasting 2 seconds in a sheet of 240 frames gives a rate of 0.5 and a frame share of 30 / 240 =
// 0.125.
Vector4 AudienceAnimator::Params(double startTime, const TextureAnimationClip& clip, double rateDuration) const {
    const double rate = rateDuration > 0.0 ? 1.0 / rateDuration : 0.0;
    const double frames = animationSheet->frameCount > 0.0 ? clip.resolution / animationSheet->frameCount : 0.0;
    return {static_cast<float>(startTime), static_cast<float>(rate), static_cast<float>(clip.start), static_cast<float>(frames)};
}

void AudienceAnimator::SetIdleTrack(int track, MaterialPropertySet& block) {
    const int count = GetTrackCount();
    if (count == 0) return;
    // The remainder keeps the sign of the track; the clip read is the one it stands for.
    const int wrapped = Wrap(track, count);
    currentTrack = static_cast<AudienceAnimationType>(wrapped);
    _idleAnim = animationSheet->animations[static_cast<std::size_t>(wrapped < 0 ? wrapped + count : wrapped)];
    const double t = AudienceShaderGlobals::Time().y;
    // A random start within one clip length keeps members from idling in step.
    const double offset = Random::Range(0.0f, static_cast<float>(_idleAnim.duration));
    // The zero vector replaces the parameters of an earlier custom clip.
    Write(Params(t + offset, _idleAnim, _idleAnim.duration), Vector4(0.0f, 0.0f, 0.0f, 0.0f), false, block);
}

void AudienceAnimator::TriggerAnimation(int track, bool loop, MaterialPropertySet& block) {
    const int count = GetTrackCount();
    if (track < 0 || count == 0) return;
    currentTrack = static_cast<AudienceAnimationType>(Wrap(track, count));
    const TextureAnimationClip& clip = animationSheet->animations[static_cast<std::size_t>(Wrap(track, count))];
    const double t = AudienceShaderGlobals::Time().y;
    // Up to 1.5 seconds of delay staggers members triggered in the same frame.
    const double r = Random::Range(0.0f, 1.5f);
    const Vector4 custom = Params(t + r, clip, clip.duration);
    // The idle clip restarts the moment the custom clip ends.
    const Vector4 idle = Params(clip.duration + t + r, _idleAnim, _idleAnim.duration);
    Write(idle, custom, loop, block);
}

void AudienceAnimator::Write(Vector4 idle, Vector4 custom, bool loop, MaterialPropertySet& block) {
    // Starting from the stored block keeps the tint and discards what the caller's block held, so
    // one block can serve many members in turn.
    block = _rendererBlock;
    block.SetVector(kIdleAnimParams, idle);
    block.SetVector(kCustomAnimParams, custom);
    _rendererBlock = block;
    if (meshRenderer != nullptr) meshRenderer->MarkChanged();
    // One global for the whole crowd: it follows whichever member changed its flag last.
    if (loop != _loopAnimating) {
        AudienceShaderGlobals::LoopCustomAnimation() = loop ? 1 : 0;
        _loopAnimating = loop;
    }
}

void AudienceAnimator::RandomizeColor(MaterialPropertySet& block) {
    block = _rendererBlock;
    // Draws 0, 1 or 2: 0 leaves red and green at zero, 1 sets red and 2 sets green, over a
    // constant blue of 0.5.
    const int k = Random::Range(0, 3);
    block.SetColor(kTintColor, platform::engine::Color(k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f, 0.5f, Random::Range(0.0f, 1.0f)));
    _rendererBlock = block;
    if (meshRenderer != nullptr) meshRenderer->MarkChanged();
}

void AudiencePerson::StartIdleTrack(MaterialPropertySet& block) {
    _runningCustomAnimation = false;
    // Draws 0 or 1, the two idle clips.
    SetIdleTrack(Random::Range(0, 2), block);
    RandomizeColor(block);
}

void AudiencePerson::TriggerAnimation(int track, bool loop, MaterialPropertySet& block) {
    if (track < 0) return;
    // A looping reaction goes through even while another runs, and it starts no timer to clear the
    // flag.
    if (loop) {
        AudienceAnimator::TriggerAnimation(track, true, block);
        _runningCustomAnimation = true;
        return;
    }
    if (_runningCustomAnimation) return;
    AudienceAnimator::TriggerAnimation(track, false, block);
    _runningCustomAnimation = true;
    // The unwrapped index: one past the clips waits no time at all.
    StartRoutine(ClearAfter(GetTrackDuration(track)));
}

platform::engine::Routine AudiencePerson::ClearAfter(float seconds) {
    co_await platform::engine::WaitForSeconds{seconds};
    _runningCustomAnimation = false;
}

}  // namespace torvane
