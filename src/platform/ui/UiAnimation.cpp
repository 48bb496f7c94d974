/*
 * Plays tracks and timed events against a clock that Update advances by each frame's step. A frame
 * first raises the events it crossed, pass by pass, and only then writes the track values, so a
 * listener that stops the animation also prevents that frame's write. _time and _previous carry
 * the position from frame to frame, and a _previous below 0 marks a pass whose events at 0 are
 * still due.
 */
#include "platform/ui/UiAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace torvane::platform::ui {

namespace {

// More passes than this in one frame are dropped, so a stalled frame cannot spin.
constexpr int kMaximumPassesPerFrame = 64;

void Write(engine::Entity& target, UiAnimation::Property property, float value) {
    using Property = UiAnimation::Property;
    engine::Transform& transform = *target.transform();
    RectTransform& rect = RectTransform::Of(target);
    switch (property) {
        case Property::Alpha:
            // A graphic wins over a canvas group on the same object; with neither, the value is
            // dropped.
            if (auto* graphic = target.GetComponent<Graphic>()) {
                graphic->SetAlpha(value);
            } else if (auto* group = target.GetComponent<CanvasGroup>()) {
                group->SetAlpha(value);
            }
            return;
        case Property::Scale: transform.SetLocalScale({value, value, transform.localScale().z}); return;
        case Property::ScaleX: transform.SetLocalScale({value, transform.localScale().y, transform.localScale().z}); return;
        case Property::ScaleY: transform.SetLocalScale({transform.localScale().x, value, transform.localScale().z}); return;
        case Property::PositionX: rect.SetAnchoredPosition({value, rect.anchoredPosition().y}); return;
        case Property::PositionY: rect.SetAnchoredPosition({rect.anchoredPosition().x, value}); return;
        case Property::Width: rect.SetSizeDelta({value, rect.sizeDelta().y}); return;
        case Property::Height: rect.SetSizeDelta({rect.sizeDelta().x, value}); return;
        case Property::Rotation: {
            const engine::Vector3 euler = transform.localEulerAngles();
            transform.SetLocalEulerAngles({euler.x, euler.y, value});
            return;
        }
    }
}

}  // namespace

engine::AnimationCurve UiAnimation::Curve(const std::vector<engine::Keyframe>& points, bool smooth) {
    std::vector<engine::Keyframe> keys(points);
    std::sort(keys.begin(), keys.end(), [](const engine::Keyframe& a, const engine::Keyframe& b) { return a.time < b.time; });
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i].inTangent = 0.0f;
        keys[i].outTangent = 0.0f;
        if (smooth) continue;
        // The slope from the neighbouring key: points (0, 0) and (2, 1) give 0.5 on both facing
        // sides. Keys at equal times keep the flat 0, which avoids a division by zero.
        if (i > 0 && keys[i].time > keys[i - 1].time) {
            keys[i].inTangent = (keys[i].value - keys[i - 1].value) / (keys[i].time - keys[i - 1].time);
        }
        if (i + 1 < keys.size() && keys[i + 1].time > keys[i].time) {
            keys[i].outTangent = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
        }
    }
    return engine::AnimationCurve(std::move(keys));
}

float UiAnimation::passDuration() const {
    if (duration > 0.0f) return duration;
    float last = 0.0f;
    for (const Track& track : tracks) {
        // Reads only the last key, so it counts on keys sorted by time, as Curve leaves them.
        if (!track.curve.Keys().empty()) last = std::max(last, track.curve.Keys().back().time);
    }
    for (const Marker& marker : events) last = std::max(last, marker.time);
    return last;
}

void UiAnimation::Play() {
    _playing = true;
    _time = 0.0f;
    // Events at 0 are not raised here but in the next Update, while the values at 0 are written at
    // once.
    _previous = -1.0f;
    Sample(0.0f);
}

void UiAnimation::Sample(float time) {
    for (const Track& track : tracks) {
        if (track.target) Write(*track.target, track.property, track.curve.Evaluate(time));
    }
}

void UiAnimation::OnEnable() {
    if (playOnEnable) Play();
}

void UiAnimation::OnCloned(const engine::CloneMap& map) {
    for (Track& track : tracks) track.target = map.Map(track.target);
}

void UiAnimation::RaiseEvents(float from, float to) {
    engine::Ref<engine::Object> alive(this);
    // By index: a listener may change the list.
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Tested before each event, so a listener that calls Stop silences the rest of the list.
        if (!alive || !_playing) return;
        const float at = events[i].time;
        // From 0.4 to 0.5, an event at 0.4 belongs to the frame before and one at 0.5 to this
        // frame, so none is raised twice.
        const bool reached = from < 0.0f ? at >= 0.0f && at <= to : at > from && at <= to;
        if (reached) onEvent.Invoke(events[i].name);
    }
}

void UiAnimation::Update() {
    if (!_playing) return;
    const float length = passDuration();
    const float step = unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    float now = _time + std::max(step, 0.0f);
    int passes = 0;
    while (length > 0.0f && now >= length && loop && passes < kMaximumPassesPerFrame) {
        // With length 1, _previous 0.75 and now 1.25, this raises the events in (0.75, 1], then
        // leaves now at 0.25 and _previous at -1. The call after the loop raises those from 0
        // through 0.25.
        RaiseEvents(_previous, length);
        if (!_playing) return;
        now -= length;
        _previous = -1.0f;
        ++passes;
        // Exactly at the end of a pass is the start of the next.
        if (now <= 0.0f) break;
    }
    // With length 0.5 and now 40.25, 64 passes use up 32 and the remaining 8.25 becomes 0.25; the
    // events of the skipped passes are not raised.
    if (passes >= kMaximumPassesPerFrame) now = std::fmod(now, length);
    if (!loop && now >= length) {
        RaiseEvents(_previous, length);
        if (!_playing) return;
        Sample(length);
        // The state is settled before onFinished, so a listener may call Play and nothing here
        // overwrites the restart.
        _time = length;
        _playing = false;
        onFinished.Invoke();
        return;
    }
    RaiseEvents(_previous, now);
    if (!_playing) return;
    _time = now;
    _previous = now;
    Sample(now);
}

}  // namespace torvane::platform::ui
