/*
 * Steers the arcade bot by blending three ground directions into one unit heading: away from the
 * nearest car, toward the centre line and along that line. Each is normalised before weighting, so
 * the weights alone decide its share. The steering angle is then measured between that heading and
 * the car's nose, and every call to it repeats the scene query and refills the friends list.
 */
#include "driving/bots/BotBehaviour.h"

#include "driving/assists/IDrivenCar.h"
#include "driving/bots/BotSensing.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"

namespace torvane {

BotBehaviour::BotBehaviour(IDrivenCar& car, const platform::engine::Transform& transform, const platform::engine::Entity& carObject)
    : _car(car), _transform(transform), _carObject(carObject) {
    _friends.reserve(ColliderBuffer);
}

Vector2 BotBehaviour::GetTargetDirection() {
    const Vector3 position = _transform.position();
    const Vector3 forward = _transform.forward();
    const float speed = _car.Speed();
    // The box reaches as far as the car travels in half a second, behind it when reversing;
    // its length is never negative.
    const float reach = MathHelpers::Abs(speed);
    // At speed 20 the centre is 10 ahead and the half length 10, so the box runs from the car to
    // 20 ahead; at -6 it covers the 6 behind.
    BotSensing::CollectFriends(_car, position + forward * (speed / 2.0f), {0.7f, 2.0f, reach / 2.0f}, Quaternion::LookRotation(forward),
                               _carObject.layer(), _colliders, _friends);

    RaceLineTracker& center = _car.CenterTrack();
    Vector2 avoid = Vector2::Zero();
    float avoidWeight = 0.0f;
    if (!_friends.empty()) {
        const platform::engine::Collider* nearest = _friends.front();
        float nearestDistance = Vector3::Distance(position, nearest->Position());
        for (const platform::engine::Collider* candidate : _friends) {
            const float distance = Vector3::Distance(position, candidate->Position());
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = candidate;
            }
        }
        const Vector3 lineAhead = center.GetPointAhead(5.0f).Direction;
        // The push acts only along the line's direction turned 15 degrees about the vertical.
        // Projecting keeps its sign, so it still points away from the other car.
        const Vector3 axis = Quaternion::AngleAxis(15.0f, Vector3::Up()) * Vector3(lineAhead.x, 0.0f, lineAhead.z);
        avoid = BotSensing::Ground(Vector3::Project(position - nearest->Position(), axis));
        // The nearer the car, the stronger the push: with a reach of 20, a car 5 away weighs 0.75
        // and one at 20 weighs 0.
        avoidWeight = MathHelpers::InverseLerp(reach, 0.0f, nearestDistance);
    }

    const Vector2 toCenter = BotSensing::Ground(center.GetPointAhead(6.0f).Point - position);
    const float distanceToLine = BotSensing::Ground(center.CurrentPoint().Point - position).Magnitude();
    // At 7 m from the line this is 0.5, and from 8 m on it stays at 1, equal to the alignment's
    // fixed weight.
    const float centerWeight = BotSensing::WallsWeight(distanceToLine);

    const float top = _car.CurrentCarInfo().TopSpeed();
    const float speedFraction = top > 0.0f ? speed / top : 0.0f;
    // Poor drift control shortens the look-ahead. At half the top speed, a control of 1 gives 11
    // and a control of 0.5 gives 6.5.
    const float alignmentDistance = MathHelpers::Lerp(MinAlignmentDistance, MaxAlignmentDistance,
                                                      speedFraction * MathHelpers::Clamp01(_car.CurrentCarInfo().DriftControl()));
    const Vector2 alignment = BotSensing::Ground(center.GetPointAhead(alignmentDistance).Direction);

    return (avoid.Normalized() * avoidWeight + toCenter.Normalized() * centerWeight + alignment.Normalized()).Normalized();
}

float BotBehaviour::GetSteeringAngle() { return BotSensing::SignedAngle(GetTargetDirection(), BotSensing::Ground(_transform.forward())); }

}  // namespace torvane
