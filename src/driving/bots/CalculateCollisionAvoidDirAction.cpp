/*
 * Steers away from cars in a box ahead and brakes for a close one. UpdateFriends must run before
 * GetAvoidCollisionDir, because it stores both the cars found and the pose they are judged from.
 * The resulting pull is added to the shared target direction, while the brake is set directly on
 * the handler.
 */
#include "driving/bots/CalculateCollisionAvoidDirAction.h"

#include <algorithm>

#include "driving/assists/IDrivenCar.h"
#include "driving/bots/IStateMachineBotHandler.h"

namespace torvane {

CalculateCollisionAvoidDirAction::CalculateCollisionAvoidDirAction(IStateMachineBotHandler& handler, float forceConstant)
    : _handler(handler), _car(handler.DrivenCar()), _forceConstant(forceConstant) {
    _friends.reserve(ColliderBuffer);
}

void CalculateCollisionAvoidDirAction::UpdateFriends() {
    _pose = _handler.Pose();
    const Vector3 center = _pose.position + _pose.forward * BoxHalfExtents.z;
    BotSensing::CollectFriends(_car, center, BoxHalfExtents, Quaternion::LookRotation(_pose.forward), _handler.CarObject().layer(),
                               _colliders, _friends);
}

WeightedDirection CalculateCollisionAvoidDirAction::GetAvoidCollisionDir() {
    // Leaving here keeps the brake as the handler already has it and adds no pull.
    if (_friends.empty()) return {};
    const Vector3 position = _pose.position;
    const Vector3 forward = _pose.forward;
    const Vector3 right = _pose.rotation * Vector3::Right();

    Vector3 sum = Vector3::Zero();
    Vector3 nearestForce = Vector3::Zero();
    float nearestDistance = MathHelpers::Infinity;
    // These are the first in the scene's order, not necessarily the closest.
    const std::size_t considered = std::min<std::size_t>(_friends.size(), MaxFriendsConsidered);
    for (std::size_t i = 0; i < considered; ++i) {
        const Vector3 obstacle = _friends[i]->Position();
        const BotSensing::AvoidPush push = BotSensing::AvoidForce(position, obstacle, _forceConstant);
        sum += push.force;
        if (push.distance < nearestDistance) {
            nearestDistance = push.distance;
            nearestForce = push.force;
        }
    }

    // Only the sideways part steers the car; the part along its nose decides the weight and the
    // braking.
    const Vector3 lateral = Vector3::Project(sum, right);
    const Vector3 longitudinal = Vector3::Project(sum, forward);
    // The weight comes from the whole push but stops at 0.3, so avoidance bends the course without
    // outweighing the centre line's pull of 1. It is 0 when the push points clearly forward.
    const Vector2 ahead = BotSensing::Ground(forward);
    // The box lies ahead, so the combined push normally points backward or sideways.
    const float weight =
        Vector2::Dot(BotSensing::Ground(longitudinal), ahead) < 0.1f ? MathHelpers::Clamp(sum.Magnitude(), 0.0f, 0.3f) : 0.0f;
    // The nearest car decides whether to brake, the combined push how hard. With a constant of 4,
    // one car straight ahead at 4 m pushes back with 0.25, which gives a brake of about 0.71.
    if (Vector2::Dot(BotSensing::Ground(Vector3::Project(nearestForce, forward)), ahead) < -0.2f) {
        _handler.SetBrakeIntensity(MathHelpers::InverseLerp(0.2f, 0.27f, longitudinal.Magnitude()));
    }
    return {BotSensing::Ground(lateral), weight};
}

void CalculateCollisionAvoidDirAction::Run() {
    UpdateFriends();
    const WeightedDirection pull = GetAvoidCollisionDir();
    _handler.SetTargetDirection(_handler.TargetDirection() + pull.direction.Normalized() * pull.weight);
}

}  // namespace torvane
