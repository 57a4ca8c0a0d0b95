/*
 * Connects a Rigidbody component to Bullet and keeps it usable both in and out of the physics
 * world. While proxy_ is set, velocity, pose and force calls work on the live btRigidBody; without
 * it, velocities are kept in members and poses come from the Transform. Settings stay in members
 * in both cases, and pushSettings asks the world to take them up. Enabling puts the body in the
 * world, disabling or destroying it takes it out. Forces and explosions meet in applyLinear,
 * torques in addTorque, and a kinematic body ignores both.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/internal/BulletWorld.h"

namespace kv {

using detail::toBt;
using detail::toKv;

Rigidbody::~Rigidbody() {
    if (proxy_)
        if (auto* w = detail::implOf(scene())) w->removeBody(*this);
}

void Rigidbody::onEnable() { detail::ensureImpl(scene()).addBody(*this); }

void Rigidbody::onDisable() {
    if (auto* w = detail::implOf(scene())) w->removeBody(*this);
}

// Values are matched by position, so the order has to follow the declaration of Settings.
// Neighbouring floats or bools would swap without a compile error.
Rigidbody::Settings Rigidbody::settings() const {
    return {mass_, drag_, angularDrag_, maxAngularVelocity_, isKinematic_, useGravity_, comExplicit_, ignoresBodiesAbove_,
            constraints_, com_};
}

void Rigidbody::awake() { built_ = settings(); }

// awake must have filled built_ first: it starts out all zeros, and a mass of 0 would make
// applyLinear divide by zero. A new setting has to be added here, in settings() and in Settings.
void Rigidbody::onReuse() {
    velocity_ = {};
    angularVelocity_ = {};
    const Settings& b = built_;
    mass_ = b.mass;
    drag_ = b.drag;
    angularDrag_ = b.angularDrag;
    maxAngularVelocity_ = b.maxAngularVelocity;
    isKinematic_ = b.isKinematic;
    useGravity_ = b.useGravity;
    comExplicit_ = b.comExplicit;
    ignoresBodiesAbove_ = b.ignoresBodiesAbove;
    constraints_ = b.constraints;
    com_ = b.com;
    // Out of the world while pooled; were it in, it takes the settings now.
    pushSettings();
    if (proxy_) {
        proxy_->rb->setLinearVelocity(btVector3(0, 0, 0));
        proxy_->rb->setAngularVelocity(btVector3(0, 0, 0));
        proxy_->rb->clearForces();
    }
}

void Rigidbody::pushSettings() {
    if (proxy_)
        if (auto* w = detail::implOf(scene())) w->bodySettingsChanged(*proxy_);
}

void Rigidbody::setMass(float kg) {
    if (!std::isfinite(kg)) return;
    // The floor keeps the mass above zero, as applyLinear divides by it.
    mass_ = std::max(kg, 1e-7f);
    if (proxy_ && !isKinematic_) {
        btRigidBody& rb = *proxy_->rb;
        btVector3 inertia(0, 0, 0);
        // Without a solid shape there is nothing to compute inertia from, so each axis gets 0.1
        // per kg: 10 kg gives 1.
        if (proxy_->tag.solid) proxy_->compound->calculateLocalInertia(mass_, inertia);
        else inertia = btVector3(1, 1, 1) * (0.1f * mass_);
        // Bullet takes an inertia of 0 as no rotation about that axis. The negated test also
        // catches NaN.
        for (int i = 0; i < 3; ++i)
            if (!(inertia[i] > 1e-9f)) inertia[i] = 1e-9f;
        rb.setMassProps(mass_, inertia);
        // setMassProps sets the local inertia; the world tensor that turns torque into spin has to
        // be refreshed from it.
        rb.updateInertiaTensor();
    }
}

void Rigidbody::setDrag(float d) {
    if (std::isfinite(d)) drag_ = std::max(0.0f, d);
}
void Rigidbody::setAngularDrag(float d) {
    if (std::isfinite(d)) angularDrag_ = std::max(0.0f, d);
}

void Rigidbody::setKinematic(bool on) {
    if (isKinematic_ == on) return;
    if (proxy_ && on) {
        velocity_ = {};
        angularVelocity_ = {};
    }
    isKinematic_ = on;
    if (proxy_) {
        // Written straight to Bullet because setVelocity returns early for a kinematic body.
        // Zeroing on both switches means a body turned dynamic starts from rest.
        proxy_->rb->setLinearVelocity(btVector3(0, 0, 0));
        proxy_->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    pushSettings();
}

void Rigidbody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    if (!proxy_) return;
    btRigidBody& rb = *proxy_->rb;
    bool g = useGravity_ && !isKinematic_;
    // The flag decides whether Bullet hands the body the world's gravity, while setGravity
    // replaces the value the body already holds, so both have to change.
    rb.setFlags(g ? 0 : BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(g ? detail::implOf(scene())->world.getGravity() : btVector3(0, 0, 0));
    rb.activate(true);
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (!proxy_) return;
    btRigidBody& rb = *proxy_->rb;
    // Bullet scales motion by one factor per world axis: FreezePositionX | FreezePositionZ gives
    // (0, 1, 0), which leaves only vertical movement.
    rb.setLinearFactor(btVector3(hasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                 hasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                 hasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    rb.setAngularFactor(btVector3(hasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                  hasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                  hasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
}

void Rigidbody::setMaxAngularVelocity(float w) {
    if (std::isfinite(w)) maxAngularVelocity_ = std::max(0.0f, w);
}

Vec3 Rigidbody::velocity() const { return proxy_ ? toKv(proxy_->rb->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(const Vec3& v) {
    if (!v.isFinite()) return;
    if (!proxy_) {
        velocity_ = v;
        return;
    }
    if (isKinematic_) return;
    // The factor drops frozen axes: with Y frozen, (3, 4, 5) becomes (3, 0, 5).
    proxy_->rb->setLinearVelocity(toBt(v) * proxy_->rb->getLinearFactor());
    proxy_->rb->activate(true);
}

Vec3 Rigidbody::angularVelocity() const { return proxy_ ? toKv(proxy_->rb->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (!w.isFinite()) return;
    if (!proxy_) {
        angularVelocity_ = w;
        return;
    }
    if (isKinematic_) return;
    proxy_->rb->setAngularVelocity(toBt(w) * proxy_->rb->getAngularFactor());
    proxy_->rb->activate(true);
}

Vec3 Rigidbody::getPointVelocity(const Vec3& p) const {
    // Linear velocity plus spin cross offset: a spin of (0, 2, 0) at offset (1, 0, 0) adds (0, 0,
    // -2).
    if (!proxy_) return velocity_ + Vec3::cross(angularVelocity_, p - worldCenterOfMass());
    btRigidBody& rb = *proxy_->rb;
    return toKv(rb.getVelocityInLocalPoint(toBt(p) - rb.getCenterOfMassPosition()));
}

Vec3 Rigidbody::centerOfMass() const { return proxy_ ? proxy_->com : com_; }

void Rigidbody::setCenterOfMass(const Vec3& local) {
    if (!local.isFinite()) return;
    comExplicit_ = true;
    com_ = local;
    if (proxy_) {
        // Read before the push and set again after it, so that moving the centre does not cost the
        // body its motion.
        Vec3 v = velocity(), w = angularVelocity();
        pushSettings();
        setVelocity(v);
        setAngularVelocity(w);
    }
}

void Rigidbody::resetCenterOfMass() {
    comExplicit_ = false;
    pushSettings();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (proxy_) return toKv(proxy_->rb->getCenterOfMassPosition());
    return transform().position() + transform().rotation() * com_;
}

Vec3 Rigidbody::position() const { return proxy_ ? proxy_->bodyPos() : transform().position(); }
Quat Rigidbody::rotation() const { return proxy_ ? proxy_->bodyRot() : transform().rotation(); }

void Rigidbody::setPosition(const Vec3& p) {
    if (p.isFinite()) transform().setPosition(p);
}
void Rigidbody::setRotation(const Quat& q) {
    if (q.isFinite()) transform().setRotation(q);
}

void Rigidbody::movePosition(const Vec3& p) {
    if (!p.isFinite()) return;
    if (!proxy_ || !isKinematic_) {
        setPosition(p);
        return;
    }
    // Only records the goal for the step; another call before then replaces it.
    proxy_->hasTargetPos = true;
    proxy_->targetPos = p;
}

void Rigidbody::moveRotation(const Quat& q) {
    if (!q.isFinite()) return;
    if (!proxy_ || !isKinematic_) {
        setRotation(q);
        return;
    }
    proxy_->hasTargetRot = true;
    proxy_->targetRot = q.normalized();
}

void Rigidbody::applyLinear(const Vec3& f, ForceMode mode, const Vec3* at) {
    if (!f.isFinite() || isKinematic_) return;
    // Force and Acceleration are dropped here, having no step to act over, and `at` adds no spin.
    // An impulse of 10 on 2 kg stores 5 m/s.
    if (!proxy_) {
        // Out of the world: impulses and velocity changes still count once it enters.
        if (mode == ForceMode::Impulse) velocity_ += f / mass_;
        else if (mode == ForceMode::VelocityChange) velocity_ += f;
        return;
    }
    btRigidBody& rb = *proxy_->rb;
    btVector3 v = toBt(f);
    btVector3 rel = at ? toBt(*at) - rb.getCenterOfMassPosition() : btVector3(0, 0, 0);
    switch (mode) {
    case ForceMode::Force: at ? rb.applyForce(v, rel) : rb.applyCentralForce(v); break;
    // Bullet divides by the mass, so multiplying first cancels it: 9 m/s^2 on 2 kg is applied as
    // 18 N.
    case ForceMode::Acceleration: at ? rb.applyForce(v * mass_, rel) : rb.applyCentralForce(v * mass_); break;
    case ForceMode::Impulse: at ? rb.applyImpulse(v, rel) : rb.applyCentralImpulse(v); break;
    case ForceMode::VelocityChange: at ? rb.applyImpulse(v * mass_, rel) : rb.applyCentralImpulse(v * mass_); break;
    }
    rb.activate(true);
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) { applyLinear(force, mode, nullptr); }

void Rigidbody::addRelativeForce(const Vec3& force, ForceMode mode) {
    applyLinear(rotation() * force, mode, nullptr);
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& p, ForceMode mode) {
    if (!p.isFinite()) return;
    applyLinear(force, mode, &p);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!torque.isFinite() || isKinematic_ || !proxy_) return;
    btRigidBody& rb = *proxy_->rb;
    btVector3 t = toBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Mass-independent modes scale by the inertia about the torque's axis.
        btMatrix3x3 inv = rb.getInvInertiaTensorWorld();
        // Inverting the inverse tensor gives the inertia back: with inertia 2 about the axis, 3
        // rad/s^2 needs a torque of 6. A singular tensor has no inverse, so the torque is then
        // used unscaled.
        btMatrix3x3 I = inv.determinant() != 0 ? inv.inverse() : btMatrix3x3::getIdentity();
        t = I * t;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) rb.applyTorque(t);
    else rb.applyTorqueImpulse(t);
    rb.activate(true);
}

void Rigidbody::addRelativeTorque(const Vec3& torque, ForceMode mode) { addTorque(rotation() * torque, mode); }

void Rigidbody::addExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(force) || !position.isFinite() || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) return;
    // The nearest point of the body's colliders to the centre.
    Vec3 nearest = worldCenterOfMass();
    // The centre of mass is only a fallback: `any` lets the first collider replace it even when
    // that one is farther away.
    float best = (nearest - position).magnitude();
    bool any = false;
    auto consider = [&](Collider* c) {
        // A child object may carry a body of its own, and its colliders then belong to that body.
        if (!c->registered() || c->attachedRigidbody() != this) return;
        Vec3 p = c->closestPoint(position);
        float d = (p - position).magnitude();
        if (!any || d < best) {
            best = d;
            nearest = p;
            any = true;
        }
    };
    for (Collider* c : gameObject().getComponentsInChildren<Collider>()) consider(c);
    if (radius > 0.0f && best > radius) return;
    // Force 500 with radius 10 and the nearest point 4 away gives 0.6, so a push of 300.
    float falloff = radius > 0.0f ? 1.0f - best / radius : 1.0f;
    // Only the direction uses the lowered centre; the falloff above keeps the real one.
    Vec3 apparent = position - Vec3::up() * upwardsModifier;
    Vec3 dir = (nearest - apparent).normalized();
    // With the centre inside a collider the nearest point can be the centre itself, which gives no
    // direction, so the centre of mass is tried instead.
    if (dir == Vec3{}) dir = (worldCenterOfMass() - apparent).normalized();
    if (dir == Vec3{}) return;
    addForceAtPosition(dir * (force * falloff), nearest, mode);
}

void Rigidbody::sleep() {
    if (!proxy_ || isKinematic_) return;
    btRigidBody& rb = *proxy_->rb;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (proxy_ && !isKinematic_) proxy_->rb->activate(true);
}

// Kinematic bodies and those out of the world count as awake.
bool Rigidbody::isSleeping() const { return proxy_ && !isKinematic_ && !proxy_->rb->isActive(); }

} // namespace kv
