#pragma once
// A capsule moved by game code, not by forces: move() sweeps it through the world, sliding along
// what it touches, stepping up ledges lower than stepOffset and treating surfaces steeper than
// slopeLimit as walls. It is not pushed by bodies, but bodies rest on it and it blocks them; its
// capsule is seen by triggers and queries. The capsule stands along y around `center`.

#include <cstdint>

#include "engine/physics/Collider.h"

namespace kv {

class CharacterController;
class Rigidbody;
class Transform;

enum class CollisionFlags : std::uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool hasFlag(CollisionFlags set, CollisionFlags f) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(f)) != 0;
}

// One surface the controller touched during a move.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    Vec3 moveDirection;
    float moveLength = 0;
    Rigidbody* rigidbody() const;
    GameObject* gameObject() const;
    Transform* transform() const;
};

// Components of the controller's object that implement this hear of every surface touched
// during a move, after the move.
class ControllerColliderHitReceiver {
public:
    virtual ~ControllerColliderHitReceiver() = default;
    virtual void onControllerColliderHit(const ControllerColliderHit& hit) = 0;
};

class CharacterController : public Collider {
public:
    CharacterController() = default;

    // Moves by `motion` (world units, not per second). Returns what it touched.
    CollisionFlags move(const Vec3& motion);
    // Moves at `speed` (per second, y ignored) for this frame's time, with gravity; true when
    // grounded afterwards.
    bool simpleMove(const Vec3& speed);

    bool isGrounded() const { return hasFlag(flags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    // Of the last move, per second of the frame (or fixed step) it ran in.
    Vec3 velocity() const { return velocity_; }

    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);
    float slopeLimit() const { return slopeLimit_; } // degrees
    void setSlopeLimit(float deg);
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float h);
    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float w);
    float minMoveDistance() const { return minMoveDistance_; }
    void setMinMoveDistance(float d);
    // Off: move() still moves, but passes through everything.
    bool detectCollisions() const { return detectCollisions_; }
    void setDetectCollisions(bool on) { detectCollisions_ = on; }

    Vec3 closestPoint(const Vec3& p) const override;
    detail::ShapeDesc shapeDesc() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Vec3 center_{};
    float slopeLimit_ = 45.0f;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.08f;
    float minMoveDistance_ = 0.001f;
    bool detectCollisions_ = true;
    CollisionFlags flags_ = CollisionFlags::None;
    Vec3 velocity_{};
    Vec3 simpleFall_{};
};

} // namespace kv
