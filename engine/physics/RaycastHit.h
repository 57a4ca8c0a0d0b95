#pragma once
// One hit of a ray, line or sphere cast.

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Ref<Collider> collider; // reads empty once the collider is removed

    Rigidbody* rigidbody() const;
    // The body's transform when the collider belongs to one, else the collider's.
    Transform* transform() const;
    GameObject* gameObject() const; // the collider's object
    // The collider's material name; empty without a material.
    std::string materialName() const;
};

} // namespace kv
