#pragma once
// A simulated body. Its pose is written to the Transform after every physics step; moving the
// Transform from game code teleports the body. Colliders on this object and below it (up to the
// next Rigidbody) make up its shape.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {

namespace detail {
struct BodyProxy;
struct WorldImpl;
} // namespace detail

enum class ForceMode {
    Force,          // newtons, over the step
    Acceleration,   // m/s^2 over the step, whatever the mass
    Impulse,        // N*s, at once
    VelocityChange, // m/s, at once, whatever the mass
};

// Frozen world axes.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool hasFlag(RigidbodyConstraints set, RigidbodyConstraints f) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(f)) == static_cast<std::uint32_t>(f);
}

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float kg); // kept at least 1e-7; non-finite values are ignored
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints c);
    float maxAngularVelocity() const { return maxAngularVelocity_; } // rad/s, default 7
    void setMaxAngularVelocity(float w);

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const; // rad/s, world axes
    void setAngularVelocity(const Vec3& w);
    // Velocity of a world point moving with the body.
    Vec3 getPointVelocity(const Vec3& worldPoint) const;

    // Local to the body's transform; computed from the colliders until set.
    Vec3 centerOfMass() const;
    void setCenterOfMass(const Vec3& local);
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;

    // Pose of the body (its transform's pose). Setting teleports.
    Vec3 position() const;
    Quat rotation() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    // Kinematic bodies: reach this pose by the end of the next step, pushing what is in the way.
    // A dynamic body is teleported.
    void movePosition(const Vec3& p);
    void moveRotation(const Quat& q);

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    // Pushes away from `position`: full strength at the centre, falling linearly to zero at
    // `radius` with the distance to the nearest point of the body's colliders (radius 0: full
    // strength everywhere). The push acts at that nearest point, from a centre moved
    // `upwardsModifier` down, so a positive modifier lifts.
    void addExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // A body that never meets the bodies above it in the hierarchy: a ragdoll's limbs inside the
    // walking body that carries them. Set before it first comes near them.
    void setIgnoresBodiesAbove(bool on) { ignoresBodiesAbove_ = on; }
    bool ignoresBodiesAbove() const { return ignoresBodiesAbove_; }

    void sleep();
    void wakeUp();
    bool isSleeping() const;

    void onEnable() override;
    void onDisable() override;
    // Keeps the settings the body was built with.
    void awake() override;
    // Back from a pool it enters the world at rest, with the settings it was built with (mass,
    // kinematic, gravity, constraints, drag, centre of mass), as a new body would.
    void onReuse() override;

private:
    friend struct detail::WorldImpl;
    friend struct detail::BodyProxy;
    void applyLinear(const Vec3& v, ForceMode mode, const Vec3* atWorldPoint);
    void pushSettings();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float maxAngularVelocity_ = 7.0f;
    Vec3 velocity_{};        // while out of the world
    Vec3 angularVelocity_{};
    bool comExplicit_ = false;
    bool ignoresBodiesAbove_ = false;
    Vec3 com_{};
    detail::BodyProxy* proxy_ = nullptr;

    struct Settings {
        float mass, drag, angularDrag, maxAngularVelocity;
        bool isKinematic, useGravity, comExplicit, ignoresBodiesAbove;
        RigidbodyConstraints constraints;
        Vec3 com;
    };
    Settings settings() const;
    Settings built_{};
};

} // namespace kv
