/*
 * Samples a spline through the nodes into parallel arrays of position, forward, up and speed, then
 * moves a target along those samples and lets the body chase it. GeneratePath fills the arrays,
 * and the play methods choose the direction and the starting sample. In each active physics step
 * Advance moves the target unless a wait is running, UpdateTarget blends its pose and SteerBody
 * pulls the object toward it. The sample index doubles as a node index through Stride, so the node
 * list and the samples must match while the path plays.
 */
#include "presentation/flypath/FlyPath.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "presentation/flypath/Interpolate.h"
#include "presentation/flypath/KinematicBody.h"
#include "presentation/flypath/PathNode.h"

namespace torvane {

using platform::engine::Entity;
using platform::engine::Quaternion;
using platform::engine::Vector3;

namespace {

// Below this a segment counts as empty: the mover passes it in one step instead of dividing by it.
constexpr float kMinSegmentLength = 1e-5f;
// SteerBody closes in by a share of the remaining gap, so arrival is judged by tolerance rather
// than by equality. Both limits must be met.
constexpr float kSettleDistance = 0.01f;
constexpr float kSettleDegrees = 0.1f;

std::vector<Vector3> Spline(const std::vector<Vector3>& points, int slices) {
    return Interpolate::NewCatmullRom(std::span<const Vector3>(points), slices, false).ToVector();
}

}  // namespace

void FlyPath::Awake() {
    _body = GetComponent<KinematicBody>();
    if (_body == nullptr) _body = entity()->AddComponent<KinematicBody>();
}

void FlyPath::Start() {
    GeneratePath();
    if (_startAtPosition) PlaceAtSample(0);
    _currentPoint = 0;
    if (_moveOnStart) {
        _running = _enabled = true;
        PlayForward(true);
    }
}

void FlyPath::OnDisable() { _running = _enabled = false; }

void FlyPath::Enable() {
    _running = _enabled = true;
    // The index stays 0 until the first sample is passed, so a path stopped partway to sample 1
    // also goes back to the start.
    if (_currentPoint == 0) PlayForward(true);
}

void FlyPath::PlaceAtSample(int sample) {
    // Must come before the clamp, whose upper bound would be -1 with no samples.
    if (_points.empty()) return;
    const auto index = static_cast<std::size_t>(std::clamp(sample, 0, static_cast<int>(_points.size()) - 1));
    transform()->SetPosition(_points[index]);
    transform()->SetRotation(Quaternion::LookRotation(_forwards[index], _ups[index]));
}

// Sets _running but not _enabled, and FixedUpdate does nothing until that is set too. Samples are
// built only if there are none, so after editing nodes call GeneratePath first.
void FlyPath::PlayForward(bool resetPosition) {
    if (_points.empty()) GeneratePath();
    _running = true;
    _interPoint = 0.0f;
    if (resetPosition) PlaceAtSample(0);
    _direction = 1;
    _currentPoint = 0;
    _waitingTime = _controlPoints.front()->WaitTime();
    UpdateTarget();
}

void FlyPath::PlayReverse(bool resetPosition) {
    if (_points.empty()) GeneratePath();
    const int last = static_cast<int>(_points.size()) - 1;
    _running = true;
    _interPoint = 0.0f;
    if (resetPosition) PlaceAtSample(last);
    _direction = -1;
    _currentPoint = last;
    _waitingTime = _controlPoints.back()->WaitTime();
    UpdateTarget();
}

// Each segment gives Stride() samples, and one more closes the path: three nodes with a count of 7
// give 2 * 8 + 1 = 17 samples, with node i at sample 8 * i. All three splines use the same slices,
// so one index reads matching position, forward and up.
void FlyPath::GeneratePath() {
    while (_controlPoints.size() < 2) AddLast();
    std::vector<Vector3> positions;
    std::vector<Vector3> forwards;
    std::vector<Vector3> ups;
    for (const PathNode* node : _controlPoints) {
        positions.push_back(node->transform()->position());
        forwards.push_back(node->transform()->forward());
        ups.push_back(node->transform()->up());
    }
    const int slices = Stride() - 1;
    _points = Spline(positions, slices);
    _forwards = Spline(forwards, slices);
    _ups = Spline(ups, slices);
    _speeds.assign(_points.size(), 0.0f);
    const int stride = Stride();
    for (std::size_t i = 0; i + 1 < _controlPoints.size(); ++i) {
        const float from = _controlPoints[i]->SpeedMultiplier();
        const float to = _controlPoints[i + 1]->SpeedMultiplier();
        // Speed is blended linearly: between multipliers 1 and 2 with stride 8, sample 4 gets 1.5.
        for (int j = 0; j < stride; ++j) {
            _speeds[i * static_cast<std::size_t>(stride) + static_cast<std::size_t>(j)] =
                from + (to - from) * static_cast<float>(j) / static_cast<float>(stride);
        }
    }
    // The loop fills each segment from its start node up to just before its end node, which leaves
    // the final sample to set here.
    _speeds.back() = _controlPoints.back()->SpeedMultiplier();
}

float FlyPath::SegmentLength(int from) const {
    const int to = from + _direction;
    if (from < 0 || to < 0 || from >= static_cast<int>(_points.size()) || to >= static_cast<int>(_points.size())) return 0.0f;
    return Vector3::Distance(_points[static_cast<std::size_t>(from)], _points[static_cast<std::size_t>(to)]);
}

void FlyPath::FixedUpdate() {
    if (!_enabled || _points.size() < 2) return;
    const float deltaTime = platform::engine::Time::fixedDeltaTime();
    // Advance may set a new wait, which then starts counting down in this same step. The target is
    // updated after both, so the body steers toward the current pose.
    if (_running && _waitingTime <= 0.0f) Advance(deltaTime);
    if (_waitingTime > 0.0f) _waitingTime -= deltaTime;
    UpdateTarget();
    SteerBody(deltaTime);
    const bool settled = Vector3::Distance(transform()->position(), _targetPosition) < kSettleDistance &&
                         Quaternion::Angle(transform()->rotation(), _targetRotation) < kSettleDegrees;
    if (!_running && settled) {
        EventFinishedPath.Invoke();
        _enabled = false;
    }
}

void FlyPath::Advance(float deltaTime) {
    const float length = SegmentLength(_currentPoint);
    const float step = _moveSpeed * _speeds[static_cast<std::size_t>(_currentPoint)] * deltaTime;
    // _interPoint is the fraction of the segment covered: speed 2 for 0.02 s is 0.04 units, which
    // adds 0.08 on a segment of 0.5. An empty segment gets 2, which is past the end.
    _interPoint = length > kMinSegmentLength ? _interPoint + step / length : 2.0f;
    if (_interPoint <= 1.0f) return;
    _currentPoint += _direction;
    const int endSample = _direction > 0 ? static_cast<int>(_points.size()) - 1 : 0;
    if (_currentPoint == endSample) {
        _interPoint = 1.0f;
        _running = false;
        // Steps back to the last segment with a fraction of 1, so the target rests exactly on the
        // end: of 17 samples going forward, index 15 blended fully into 16.
        _currentPoint = endSample - _direction;
        (_direction > 0 ? _controlPoints.back() : _controlPoints.front())->Arrive();
        return;
    }
    const int stride = Stride();
    // Multiples of the stride are nodes in either direction; with stride 8, sample 8 is node 1.
    if (_currentPoint % stride == 0) {
        PathNode* node = _controlPoints[static_cast<std::size_t>(_currentPoint / stride)];
        node->Arrive();
        _waitingTime = node->WaitTime();
    }
    if (_waitingTime > 0.0f) {
        // The overshoot is dropped so that the target waits exactly on the node.
        _interPoint = 0.0f;
        return;
    }
    const float next = SegmentLength(_currentPoint);
    // Carries the overshoot over as distance, because segments differ in length: 1.2 on a length
    // of 0.5 is 0.1 units too far, or 0.25 of a next segment of 0.4. One call passes at most one
    // sample.
    _interPoint = next > kMinSegmentLength ? length * (_interPoint - 1.0f) / next : 0.0f;
}

void FlyPath::UpdateTarget() {
    if (_points.size() < 2) return;
    const auto from = static_cast<std::size_t>(_currentPoint);
    const auto to = static_cast<std::size_t>(std::clamp(_currentPoint + _direction, 0, static_cast<int>(_points.size()) - 1));
    // Unclamped because the carried fraction can exceed 1 when the next segment is much shorter.
    _targetPosition = Vector3::LerpUnclamped(_points[from], _points[to], _interPoint);
    const Vector3 forward = Vector3::LerpUnclamped(_forwards[from], _forwards[to], _interPoint);
    const Vector3 up = Vector3::LerpUnclamped(_ups[from], _ups[to], _interPoint);
    _targetRotation = Quaternion::LookRotation(forward, up);
}

void FlyPath::SteerBody(float deltaTime) {
    _body->angularVelocity = Vector3::Zero();
    // Velocity grows with the gap, so the object trails a moving target and eases in when it
    // stops: a gap of 0.2 at factor 5 gives 1 unit per second. Rotation is set directly, by 3 *
    // 0.02 = 0.06 of the way per step.
    _body->velocity = (_targetPosition - transform()->position()) * _moveAcceleration;
    transform()->SetRotation(Quaternion::Lerp(transform()->rotation(), _targetRotation, _lookAcceleration * deltaTime));
}

// The node becomes a child object but is not in _controlPoints yet; the caller chooses its place
// there.
PathNode* FlyPath::CreateNode() {
    Entity* object = Entity::Create("Node");
    object->transform()->SetParent(transform(), false);
    auto* node = object->AddComponent<PathNode>();
    node->SetPathManager(this);
    return node;
}

PathNode* FlyPath::AddLast() {
    PathNode* node = CreateNode();
    platform::engine::Transform* placed = node->transform();
    if (_controlPoints.empty()) {
        placed->SetLocalPosition(Vector3::Zero());
        placed->SetLocalRotation(Quaternion::Identity());
        placed->SetLocalScale(Vector3::One());
    } else if (_controlPoints.size() == 1) {
        const PathNode* first = _controlPoints.front();
        placed->SetPosition(transform()->position() + transform()->forward() * 5.0f);
        placed->SetRotation(first->transform()->rotation());
        node->SetSpeedMultiplier(first->SpeedMultiplier());
    } else {
        const PathNode* last = _controlPoints.back();
        const PathNode* before = _controlPoints[_controlPoints.size() - 2];
        // Continues the last segment in a straight line: nodes at x 3 and 5 put the new one at 7.
        placed->SetPosition(last->transform()->position() * 2.0f - before->transform()->position());
        placed->SetRotation(last->transform()->rotation());
        node->SetSpeedMultiplier(last->SpeedMultiplier());
    }
    _controlPoints.push_back(node);
    return node;
}

PathNode* FlyPath::AddAfterNode(PathNode* node) {
    const auto found = std::find(_controlPoints.begin(), _controlPoints.end(), node);
    // A null, unknown or last node has no following segment to split, so the new node goes at the
    // end.
    if (node == nullptr || found == _controlPoints.end() || std::next(found) == _controlPoints.end()) return AddLast();
    if (_points.empty()) GeneratePath();
    const auto i = static_cast<std::size_t>(found - _controlPoints.begin());
    const std::size_t stride = static_cast<std::size_t>(Stride());
    // The middle sample of the segment after node i: for i = 1 and stride 8 it is 12, between
    // nodes at 8 and 16. This needs samples that match the current node list.
    const std::size_t k = i * stride + stride / 2;
    PathNode* added = CreateNode();
    added->transform()->SetPosition(_points[k]);
    added->transform()->SetRotation(Quaternion::LookRotation(_forwards[k], _ups[k]));
    added->SetSpeedMultiplier(_speeds[k]);
    _controlPoints.insert(_controlPoints.begin() + static_cast<std::ptrdiff_t>(i + 1), added);
    return added;
}

// Places the node on the path's last sample, not beyond it as AddLast does. With no nodes at all,
// GeneratePath first creates two, so the list ends up with three.
PathNode* FlyPath::AddNode() {
    if (_points.empty()) GeneratePath();
    PathNode* node = CreateNode();
    node->transform()->SetPosition(_points.back());
    node->transform()->SetRotation(Quaternion::LookRotation(_forwards.back(), _ups.back()));
    node->SetSpeedMultiplier(_speeds.back());
    _controlPoints.push_back(node);
    return node;
}

void FlyPath::AddNodeLast(PathNode* node) { _controlPoints.push_back(node); }

void FlyPath::AddNodeFirst(PathNode* node) { _controlPoints.insert(_controlPoints.begin(), node); }

// Takes the node out of the list only; its object is not destroyed here, and the samples stay as
// they were until GeneratePath runs.
void FlyPath::RemoveNode(PathNode* node) { std::erase(_controlPoints, node); }

// An index out of range gives the nearest end: -1 the first node, 9 of three nodes the last.
PathNode* FlyPath::GetNode(int index) const {
    if (_controlPoints.empty()) return nullptr;
    return _controlPoints[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(_controlPoints.size()) - 1))];
}

}  // namespace torvane
