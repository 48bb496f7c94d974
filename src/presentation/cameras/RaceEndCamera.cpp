/*
 * Films the car from beside the track after the race. Each viewpoint lies ahead of the car on its
 * centre track, offset to a random side and raised; Step times the changes and in between turns
 * the camera gradually toward the target.
 */
#include "presentation/cameras/RaceEndCamera.h"

#include "simulation/car/ICar.h"
#include "simulation/track/RaceLineTracker.h"

namespace torvane {

RaceEndCamera::RaceEndCamera(platform::engine::Transform& camera, float timeTillPositionChanges, ICar& car,
                             platform::engine::Transform& target, std::uint32_t seed)
    : _cam(&camera), _car(&car), _timeTillPositionChanges(timeTillPositionChanges), _target(&target), _random(seed) {}

bool RaceEndCamera::Alive() const { return _cam && _target; }

void RaceEndCamera::Begin() {
    UpdateCameraPosition();
    _timeInSamePosition = 0.0f;
}

void RaceEndCamera::UpdateCameraPosition() {
    // Without a car or track the camera keeps its place, while Step still turns it toward the
    // target.
    if (!Alive() || !_car) return;
    RaceLineTracker* track = _car->CenterTrack();
    if (track == nullptr) return;
    const TrackPoint& ahead = track->GetPointAhead(MetersAhead);
    const float r = _random.Value();
    const Vector3 side = Vector3::Cross(ahead.Direction, Vector3::Up()) * (r > 0.5f ? SideOffset : -SideOffset);
    _cam->SetPosition(ahead.Point + side + Vector3{0.0f, Height, 0.0f});
    // Snaps the view after the jump; Step's gradual turn would otherwise sweep in from the old
    // direction.
    _cam->LookAt(_target->position(), Vector3::Up());
}

void RaceEndCamera::Step(float deltaTime) {
    if (!Alive()) return;
    _timeInSamePosition += deltaTime;
    // Strictly greater: with a period of 3.5 s, a total of exactly 3.5 waits one more frame. The
    // excess is dropped, not carried over.
    if (_timeTillPositionChanges < _timeInSamePosition) {
        UpdateCameraPosition();
        _timeInSamePosition = 0.0f;
    }
    const Quaternion look = Quaternion::LookRotation(_target->position() - _cam->position(), Vector3::Up());
    _cam->SetRotation(Quaternion::Slerp(_cam->rotation(), look, deltaTime * TurnRate));
}

}  // namespace torvane
