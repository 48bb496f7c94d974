/*
 * Holds the program's tweens in one shared registry and moves them on frame by frame. Each maker
 * wraps its getter and setter into a progress callback and passes the tween to Add, which first
 * sees to it that a ticking object exists. That object's Update drives the pass over the live
 * list, and its destruction kills what is left. Tweens made during a pass wait in a second list,
 * so the list being walked never changes size under the loop.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/core/Time.h"

namespace torvane::platform::tween {

namespace {

struct Registry {
    std::vector<std::shared_ptr<Tween>> live;
    bool updating = false;
    std::vector<std::shared_ptr<Tween>> added;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// The object that ticks the tweens each frame.
class TweenTicker final : public engine::ScriptBehaviour {
protected:
    void Update() override { Tweens::Update(engine::Time::deltaTime()); }
    void OnDestroy() override { Tweens::KillAll(); }
};

engine::Ref<TweenTicker>& ticker() {
    static engine::Ref<TweenTicker> instance;
    return instance;
}

// Add calls this for each new tween; the check on the Ref keeps it to one ticking object at a
// time.
void EnsureTicker() {
    if (ticker()) return;
    auto* object = engine::Entity::Create("[Tweens]");
    engine::Object::KeepAcrossSceneLoads(object);
    ticker() = object->AddComponent<TweenTicker>();
}

// The start value sits in shared storage because two callbacks use it: OnStart fills it, then the
// progress callback blends from it. Without a getter it stays a default-made T.
template <class T>
std::shared_ptr<Tween> Between(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    auto start = std::make_shared<T>();
    auto tween = std::make_shared<Tween>(duration, [start, end, setter](float progress) {
        if (setter) setter(T::LerpUnclamped(*start, end, progress));
    });
    tween->OnStart([start, getter] {
        if (getter) *start = getter();
    });
    return tween;
}

}  // namespace

std::shared_ptr<Tween> Tweens::Add(std::shared_ptr<Tween> tween) {
    EnsureTicker();
    auto& state = registry();
    (state.updating ? state.added : state.live).push_back(tween);
    return tween;
}

std::shared_ptr<Tween> Tweens::Custom(float duration, Tween::Apply apply) {
    return Add(std::make_shared<Tween>(duration, std::move(apply)));
}

std::shared_ptr<Tween> Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    auto start = std::make_shared<float>(0.0f);
    auto tween = std::make_shared<Tween>(duration, [start, end, setter](float progress) {
        // Progress isn't clamped, so an ease may overshoot: from 2 to 10, progress 0.25 gives 4
        // and 1.1 gives 10.8.
        if (setter) setter(*start + (end - *start) * progress);
    });
    tween->OnStart([start, getter] {
        if (getter) *start = getter();
    });
    return Add(std::move(tween));
}

std::shared_ptr<Tween> Tweens::To(std::function<engine::Vector2()> getter, std::function<void(engine::Vector2)> setter, engine::Vector2 end,
                                  float duration) {
    return Add(Between<engine::Vector2>(std::move(getter), std::move(setter), end, duration));
}

std::shared_ptr<Tween> Tweens::To(std::function<engine::Vector3()> getter, std::function<void(engine::Vector3)> setter, engine::Vector3 end,
                                  float duration) {
    return Add(Between<engine::Vector3>(std::move(getter), std::move(setter), end, duration));
}

std::shared_ptr<Tween> Tweens::To(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter, engine::Color end,
                                  float duration) {
    return Add(Between<engine::Color>(std::move(getter), std::move(setter), end, duration));
}

void Tweens::Update(float deltaTime) {
    auto& state = registry();
    state.updating = true;
    // Tweens made by a callback during the pass start with the next frame.
    for (std::size_t i = 0; i < state.live.size(); ++i) {
        const std::shared_ptr<Tween> tween = state.live[i];
        tween->Advance(deltaTime);
    }
    state.updating = false;
    // Killed tweens are taken out only after the walk, so a kill inside a callback shifts no
    // indices. One killed while still waiting joins the live list below and is dropped at the end
    // of the next pass.
    std::erase_if(state.live, [](const std::shared_ptr<Tween>& tween) { return !tween->IsActive(); });
    state.live.insert(state.live.end(), state.added.begin(), state.added.end());
    state.added.clear();
}

// Only marks the tweens as killed and leaves both lists as they are, so it doesn't disturb a
// running pass. Tweens that were already dead aren't counted.
int Tweens::KillTweensOf(const engine::Object* target) {
    int killed = 0;
    auto& state = registry();
    for (auto* list : {&state.live, &state.added}) {
        for (const auto& tween : *list) {
            if (tween->IsActive() && tween->target() == target) {
                tween->Kill();
                ++killed;
            }
        }
    }
    return killed;
}

int Tweens::ActiveCount() {
    auto& state = registry();
    const auto active = [](const std::shared_ptr<Tween>& tween) { return tween->IsActive(); };
    return static_cast<int>(std::count_if(state.live.begin(), state.live.end(), active) +
                            std::count_if(state.added.begin(), state.added.end(), active));
}

void Tweens::KillAll() {
    auto& state = registry();
    for (auto* list : {&state.live, &state.added}) {
        for (const auto& tween : *list) tween->Kill();
    }
    // During a pass Update is still walking the live list, so it is left in place and the killed
    // tweens go when that pass ends.
    if (!state.updating) state.live.clear();
    state.added.clear();
}

}  // namespace torvane::platform::tween
