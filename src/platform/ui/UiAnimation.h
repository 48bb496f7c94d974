#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/CloneMap.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/AnimationCurve.h"

namespace torvane::platform::ui {

// A short animation declared in a view template, for panels that unfold, flash or pulse:
// tracks that drive one property of an object of the tree along keys over time, and named
// events raised at given times. It plays when enabled (playOnEnable) or on Play, once or
// looping, on scaled frame time (or unscaled). Keys join in straight lines, or with flat
// ends at every key when a track is smooth.
//
// Each event is raised once per pass, in the frame its time is reached (an event at 0 in the
// first frame of the pass); a frame long enough to cross several loop passes raises each
// pass's events. A finished animation holds its last values and raises onFinished.
class UiAnimation final : public engine::Behaviour {
public:
    // Alpha: the graphic's, or else the canvas group's. Scale: the local scale's x and y.
    // Position: the anchored position. Width, height: the size beyond the anchors.
    // Rotation: degrees about the local z axis.
    enum class Property { Alpha, Scale, ScaleX, ScaleY, PositionX, PositionY, Width, Height, Rotation };

    struct Track {
        engine::Ref<engine::Entity> target;
        Property property = Property::Alpha;
        engine::AnimationCurve curve;
    };
    struct Marker {
        float time = 0.0f;
        std::string name;
    };

    UiAnimation() = default;
    // Settings only: a copy starts stopped, with no listeners.
    UiAnimation(const UiAnimation& other)
        : engine::Behaviour(other),
          tracks(other.tracks),
          events(other.events),
          duration(other.duration),
          loop(other.loop),
          playOnEnable(other.playOnEnable),
          unscaledTime(other.unscaledTime) {}

    std::vector<Track> tracks;
    std::vector<Marker> events;
    // Seconds a pass lasts; unset (0 or less), the last key's or event's time.
    float duration = 0.0f;
    bool loop = false;
    bool playOnEnable = true;
    bool unscaledTime = false;

    engine::Event<const std::string&> onEvent;
    engine::Event<> onFinished;

    // From the start.
    void Play();
    void Stop() { _playing = false; }
    bool isPlaying() const { return _playing; }
    // Seconds into the current pass.
    float time() const { return _time; }
    float passDuration() const;
    // Writes every track's value at that time of a pass.
    void Sample(float time);

    // Keys from straight-line segments between (time, value) points, or with flat tangents.
    static engine::AnimationCurve Curve(const std::vector<engine::Keyframe>& points, bool smooth);

protected:
    void OnEnable() override;
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    // Raises the events with times in (from, to]; from below 0 takes those at 0 too.
    void RaiseEvents(float from, float to);

    bool _playing = false;
    float _time = 0.0f;
    // Where the pass stood after the last frame, -1 before its first.
    float _previous = -1.0f;
};

}  // namespace torvane::platform::ui
