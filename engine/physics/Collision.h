#pragma once
// What a collision callback receives. Pointers are valid during the callback only.

#include <vector>

#include "engine/core/Vec3.h"

namespace kv {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point;
    Vec3 normal; // from the other collider towards this one
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity; // the other body's velocity minus this one's, before the step
    Collider* collider = nullptr;   // the other collider
    Rigidbody* rigidbody = nullptr; // its body, or null
    GameObject* gameObject = nullptr; // the other collider's object
    Transform* transform = nullptr;   // the other body's transform, else the other collider's

    int contactCount() const { return static_cast<int>(contacts.size()); }
    // A default point when out of range.
    ContactPoint getContact(int i) const {
        return i >= 0 && i < contactCount() ? contacts[static_cast<std::size_t>(i)] : ContactPoint{};
    }
};

} // namespace kv
