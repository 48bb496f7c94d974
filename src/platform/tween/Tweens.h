#pragma once

#include <functional>
#include <memory>

#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/tween/Tween.h"

namespace torvane::platform::tween {

// Makes tweens and advances every live one once a frame, in the Update pass, by the frame's
// scaled time (a time scale of 0 holds them). Killed and auto-killed tweens are dropped. The
// ticking object is made on first use and lives across scene loads; a world reset kills every
// tween with it.
class Tweens {
public:
    // A tween of `duration` seconds that hands its eased progress to `apply`.
    static std::shared_ptr<Tween> Custom(float duration, Tween::Apply apply);

    // From the value `getter` reads when the tween starts (after its delay) to `end`.
    static std::shared_ptr<Tween> To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    static std::shared_ptr<Tween> To(std::function<engine::Vector2()> getter, std::function<void(engine::Vector2)> setter,
                                     engine::Vector2 end, float duration);
    static std::shared_ptr<Tween> To(std::function<engine::Vector3()> getter, std::function<void(engine::Vector3)> setter,
                                     engine::Vector3 end, float duration);
    static std::shared_ptr<Tween> To(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter, engine::Color end,
                                     float duration);

    // Kills every live tween bound to that target; answers how many.
    static int KillTweensOf(const engine::Object* target);
    static int ActiveCount();

    // One frame's advance; the ticking object calls it with the scaled frame time.
    static void Update(float deltaTime);
    // Kills and forgets every tween.
    static void KillAll();

private:
    static std::shared_ptr<Tween> Add(std::shared_ptr<Tween> tween);
};

}  // namespace torvane::platform::tween
