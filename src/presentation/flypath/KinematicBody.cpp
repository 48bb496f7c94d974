/*
 * Advances an object's pose by its velocities on each physics step, through an event subscription
 * held only while the component is enabled.
 */
#include "presentation/flypath/KinematicBody.h"

#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"

namespace torvane {

using platform::engine::MainLoop;

void KinematicBody::OnEnable() {
    if (_subscribed) return;
    _step = MainLoop::physicsStep().Subscribe([this] { Integrate(); });
    _subscribed = true;
}

void KinematicBody::OnDisable() {
    if (!_subscribed) return;
    MainLoop::physicsStep().Unsubscribe(_step);
    _subscribed = false;
}

void KinematicBody::Integrate() {
    const float step = platform::engine::Time::fixedDeltaTime();
    transform()->SetPosition(transform()->position() + velocity * step);
    if (angularVelocity.SqrMagnitude() > 0.0f) {
        const platform::engine::Vector3 turn = angularVelocity * step;
        // The step's turn goes on the left so it acts about the world axes: 90 degrees per second
        // over a 0.02 s step turns 1.8 degrees.
        transform()->SetRotation(platform::engine::Quaternion::Euler(turn) * transform()->rotation());
    }
}

}  // namespace torvane
