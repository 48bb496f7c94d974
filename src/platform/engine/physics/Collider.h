#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <LinearMath/btVector3.h>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace torvane::platform::engine {

class PhysicsScene;

enum class ColliderKind { Box, Mesh };

// A shape in a physics scene, owned by the scene. Its pose is that of the object it belongs
// to (position, rotation, scale); the shape's own geometry is given in that object's space.
// The owner slot is the object the collider stands for (a car, a track piece); the scene never
// looks into it.
class Collider {
public:
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;
    virtual ~Collider() = default;

    ColliderKind Kind() const { return _kind; }
    // Creation number in the scene: the order in which query results are listed.
    std::uint32_t Id() const { return _id; }
    PhysicsScene& Scene() const { return _scene; }

    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    // 0 to 31; other values are refused and logged.
    int Layer() const { return _layer; }
    void SetLayer(int layer);
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger);
    // A dynamic collider moves with a body (a car); trigger volumes report only pairs in which
    // at least one collider is dynamic.
    bool IsDynamic() const { return _isDynamic; }
    void SetDynamic(bool isDynamic);

    Vector3 Position() const { return _position; }
    Quaternion Rotation() const { return _rotation; }
    Vector3 Scale() const { return _scale; }
    // Non-finite values are refused and logged.
    void SetPose(Vector3 position, Quaternion rotation);
    void SetScale(Vector3 scale);

    void* Owner() const { return _owner; }
    void SetOwner(void* owner) { _owner = owner; }

protected:
    Collider(PhysicsScene& scene, ColliderKind kind, std::uint32_t id);

    // Keeps a checked pose with a normalised rotation, telling no one.
    void AdoptPose(Vector3 position, Quaternion rotation) {
        _position = position;
        _rotation = rotation;
    }
    // The shape's world geometry follows a change of pose, scale or shape.
    void PoseChanged();
    virtual void UpdateWorldGeometry() = 0;
    virtual void Bounds(btVector3& min, btVector3& max) const = 0;

private:
    friend class PhysicsScene;

    PhysicsScene& _scene;
    ColliderKind _kind;
    std::uint32_t _id;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _isTrigger = false;
    bool _isDynamic = false;
    Vector3 _position;
    Quaternion _rotation;
    Vector3 _scale = Vector3::One();
    void* _owner = nullptr;
    void* _leaf = nullptr;  // the scene's broadphase entry
};

}  // namespace torvane::platform::engine
