#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace torvane {

class KinematicBody;
class PathNode;

// Moves its object along a Catmull-Rom spline through its child nodes (`PathNode`), heading and
// up blended from the nodes' own, at a speed varying from node to node, pausing where a node
// waits. Each physics step the target pose advances along the sampled path and the object's
// body is steered toward it; once the target has reached the last node and the object has
// settled on it, `EventFinishedPath` is raised and the path stops.
//
// The settle test waits for the arrival at the end: a pause on the way, or at the first node,
// holds the object on its target without finishing the path there.
class FlyPath final : public platform::engine::ScriptBehaviour {
public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    float MoveSpeed() const { return _moveSpeed; }
    void SetSpeed(float speed) { _moveSpeed = speed; }

    // Resumes where the path stands, or restarts from the first node when it stands at sample 0.
    void Enable();
    void PlayForward(bool resetPosition);
    void PlayReverse(bool resetPosition);
    void GeneratePath();

    // Authoring operations; the nodes are child objects of the path's object.
    PathNode* AddLast();
    PathNode* AddAfterNode(PathNode* node);
    PathNode* AddNode();
    void AddNodeLast(PathNode* node);
    void AddNodeFirst(PathNode* node);
    void RemoveNode(PathNode* node);
    PathNode* GetNode(int index) const;

    platform::engine::Event<> EventFinishedPath;

    float _moveSpeed = 2.0f;
    float _moveAcceleration = 5.0f;
    float _lookAcceleration = 3.0f;
    bool _moveOnStart = true;
    bool _startAtPosition = true;
    std::int32_t _count = 7;

    const std::vector<PathNode*>& controlPoints() const { return _controlPoints; }
    const std::vector<platform::engine::Vector3>& points() const { return _points; }
    const std::vector<platform::engine::Vector3>& forwards() const { return _forwards; }
    const std::vector<platform::engine::Vector3>& ups() const { return _ups; }
    const std::vector<float>& speeds() const { return _speeds; }
    int currentPoint() const { return _currentPoint; }
    float interPoint() const { return _interPoint; }
    bool running() const { return _running; }
    float waitingTime() const { return _waitingTime; }
    platform::engine::Vector3 targetPosition() const { return _targetPosition; }

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    PathNode* CreateNode();
    void PlaceAtSample(int sample);
    int Stride() const { return (_count < 0 ? 0 : _count) + 1; }
    float SegmentLength(int from) const;
    void Advance(float deltaTime);
    void UpdateTarget();
    void SteerBody(float deltaTime);

    std::vector<PathNode*> _controlPoints;
    std::vector<platform::engine::Vector3> _points;
    std::vector<platform::engine::Vector3> _forwards;
    std::vector<platform::engine::Vector3> _ups;
    std::vector<float> _speeds;
    int _currentPoint = 0;
    float _interPoint = 0.0f;
    bool _running = false;
    bool _enabled = false;
    int _direction = 1;
    platform::engine::Vector3 _targetPosition = platform::engine::Vector3::Zero();
    platform::engine::Quaternion _targetRotation = platform::engine::Quaternion::Identity();
    float _waitingTime = 0.0f;
    KinematicBody* _body = nullptr;
};

}  // namespace torvane
