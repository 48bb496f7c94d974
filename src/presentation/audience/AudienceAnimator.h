#pragma once

#include <memory>
#include <string>

#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/render/MaterialPropertySet.h"
#include "presentation/audience/AnimationSheet.h"
#include "presentation/audience/AudienceAnimationType.h"

namespace torvane {

class CrowdRenderer;

// Chooses which baked clip one crowd member plays, from when, the idle clip it returns to and
// its tint, and writes them as its renderer's own properties ("_IdleAnimParams",
// "_CustomAnimParams", "_TintColor"); the crowd shader animates the vertices. Each parameter
// vector is (start time in shader seconds, 1 / duration, clip start frame, clip frames / sheet
// frames). Writes happen at creation and on triggers only, never per frame.
//
// A sheet without clips plays nothing, and a clip of zero duration gives a zero rate rather
// than a division by zero.
class AudienceAnimator : public platform::engine::ScriptBehaviour {
public:
    static constexpr const char* kIdleAnimParams = "_IdleAnimParams";
    static constexpr const char* kCustomAnimParams = "_CustomAnimParams";
    static constexpr const char* kLoopCustomAnimation = "_LoopCustomAnimation";
    static constexpr const char* kTintColor = "_TintColor";
    static constexpr const char* kTime = "_Time";

    CrowdRenderer* meshRenderer = nullptr;
    std::shared_ptr<const AnimationSheet> animationSheet;
    AudienceAnimationType currentTrack = AudienceAnimationType::None;

    int GetTrackCount() const;
    float GetTrackDuration(int track) const;

    void SetIdleTrack(int track, platform::render::MaterialPropertySet& block);
    virtual void TriggerAnimation(int track, bool loop, platform::render::MaterialPropertySet& block);
    void RandomizeColor(platform::render::MaterialPropertySet& block);

    // The renderer's current properties, as the crowd renderer draws them.
    const platform::render::MaterialPropertySet& propertySet() const { return _rendererBlock; }
    const TextureAnimationClip& idleAnim() const { return _idleAnim; }
    const std::string& materialName() const { return _materialName; }
    void SetMaterialName(std::string name) { _materialName = std::move(name); }

    // The authoring check: records the material's name, then plays the current track looping.
    void OnValidate();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static AudienceAnimationType StartingTrack();
    platform::engine::Vector4 Params(double startTime, const TextureAnimationClip& clip, double rateDuration) const;
    void Write(platform::engine::Vector4 idle, platform::engine::Vector4 custom, bool loop, platform::render::MaterialPropertySet& block);

    TextureAnimationClip _idleAnim;
    bool _loopAnimating = false;
    std::string _materialName;
    platform::render::MaterialPropertySet _rendererBlock;
};

// A crowd member that plays one-shot reactions: while one plays (or a looping reaction runs)
// further one-shots are ignored, until the clip's duration has passed or StartIdleTrack.
class AudiencePerson final : public AudienceAnimator {
public:
    void StartIdleTrack(platform::render::MaterialPropertySet& block);
    void TriggerAnimation(int track, bool loop, platform::render::MaterialPropertySet& block) override;

    bool runningCustomAnimation() const { return _runningCustomAnimation; }

private:
    platform::engine::Routine ClearAfter(float seconds);

    bool _runningCustomAnimation = false;
};

}  // namespace torvane
