/*
 * Simulates vehicle wheels with one ray per wheel. A wheel registers with the world when enabled
 * and leaves it when disabled or destroyed; its setters only store finite, bounded values for the
 * next step. stepWheels finds each wheel's body, casts down the suspension, and turns compression,
 * sliding, motor and brake into one force at the contact. The results stay in the component, where
 * getGroundHit and getWorldPose read them. Wheels are counted per body before any force is
 * computed, because each wheel takes a share of the load.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletWorld.h"

namespace kv {

using detail::toBt;
using detail::toKv;

namespace {

// The ground under a wheel: the nearest solid surface that is not part of the wheel's own body.
struct GroundRay : btCollisionWorld::RayResultCallback {
    detail::QueryFilter filter;
    const detail::WorldImpl* world = nullptr;
    std::uint32_t layers = 1;
    detail::ColliderProxy* best = nullptr;
    btVector3 normal;
    // Runs before the exact shape test, so a filtered object or a layer that does not collide
    // cannot hide the ground behind it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter.accepts(obj)) return false;
        auto* tag = static_cast<const detail::ObjectTag*>(obj->getUserPointer());
        return world->layersCollide(layers, tag->layers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A fraction of 0 means the ray starts on or in the surface. Returning the unchanged
        // fraction lets the search go on.
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        auto* tag = static_cast<const detail::ObjectTag*>(r.m_collisionObject->getUserPointer());
        detail::ColliderProxy* p = tag->collider;
        // A body's tag may name no single collider; the reported index then picks one of its
        // solids, and an index out of range falls back to the first.
        if (!p && tag->body) {
            auto& s = tag->body->solids;
            int i = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            p = i >= 0 && i < static_cast<int>(s.size()) ? s[static_cast<std::size_t>(i)] : (s.empty() ? nullptr : s[0]);
        }
        if (!p) return m_closestHitFraction;
        best = p;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

float finiteOr(float v, float keep) { return std::isfinite(v) ? v : keep; }

} // namespace

// Rises linearly to the extremum, then moves linearly to the asymptote and stays there. With value
// 1 at slip 0.4, 0.5 at slip 0.8 and stiffness 1, slip 0.6 gives 0.75. The middle branch needs
// asymptoteSlip above extremumSlip, so its divisor cannot be zero.
float WheelFrictionCurve::evaluate(float slip) const {
    float s = std::fabs(slip);
    float v;
    if (s <= extremumSlip) v = extremumSlip > 0 ? extremumValue * s / extremumSlip : extremumValue;
    else if (s < asymptoteSlip)
        v = extremumValue + (asymptoteValue - extremumValue) * (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    else v = asymptoteValue;
    return v * stiffness;
}

WheelCollider::WheelCollider() {
    forwardFriction_ = {0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    sidewaysFriction_ = {0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
}

WheelCollider::~WheelCollider() {
    // removeWheel clears both fields, so a wheel that was disabled first is not removed twice.
    if (registered_ && world_) world_->removeWheel(*this);
}

void WheelCollider::onEnable() { detail::ensureImpl(scene()).addWheel(*this); }

void WheelCollider::onDisable() {
    if (registered_ && world_) world_->removeWheel(*this);
}

// Non-finite input keeps the old value and low input is raised to the floor: NaN changes nothing,
// -1 becomes 0.001. Radius and mass need a floor above zero because stepWheels divides by them.
void WheelCollider::setRadius(float r) { radius_ = std::max(0.001f, finiteOr(r, radius_)); }
void WheelCollider::setSuspensionDistance(float d) { suspensionDistance_ = std::max(0.0f, finiteOr(d, suspensionDistance_)); }
void WheelCollider::setMass(float kg) { mass_ = std::max(0.001f, finiteOr(kg, mass_)); }
void WheelCollider::setMotorTorque(float nm) { motorTorque_ = finiteOr(nm, motorTorque_); }
void WheelCollider::setBrakeTorque(float nm) { brakeTorque_ = std::max(0.0f, finiteOr(nm, brakeTorque_)); }
void WheelCollider::setSteerAngle(float deg) { steerAngle_ = finiteOr(deg, steerAngle_); }

Rigidbody* WheelCollider::attachedRigidbody() const { return gameObject().getComponentInParent<Rigidbody>(); }

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::getWorldPose(Vec3& pos, Quat& rot) const {
    const Transform& t = transform();
    Vec3 anchor = t.transformPoint(center_);
    // The centre hangs suspensionDistance_ below the anchor when extended, and compression raises
    // it: 0.3 with 0.13 compressed puts it 0.17 down.
    pos = anchor - t.up() * (suspensionDistance_ - compression_);
    // Spin comes after steering, so the wheel rolls about its turned axle.
    rot = t.rotation() * Quat::angleAxis(steerAngle_, Vec3::up()) * Quat::angleAxis(spin_, Vec3::right());
}

namespace detail {

void WorldImpl::addWheel(WheelCollider& w) {
    if (w.registered_) return;
    w.registered_ = true;
    w.world_ = this;
    wheels.push_back(&w);
}

void WorldImpl::removeWheel(WheelCollider& w) {
    if (!w.registered_) return;
    wheels.erase(std::remove(wheels.begin(), wheels.end(), &w), wheels.end());
    w.registered_ = false;
    w.world_ = nullptr;
    // Keeps getGroundHit from returning a contact that is no longer updated.
    w.grounded_ = false;
}

void WorldImpl::stepWheels(float dt) {
    if (wheels.empty()) return;
    for (auto& b : bodies) b->wheelCount = 0;
    std::vector<BodyProxy*> owners(wheels.size(), nullptr);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        Rigidbody* rb = wheels[i]->attachedRigidbody();
        // A wheel whose body is out of the world counts as having none: it still finds the ground
        // but pushes nothing.
        owners[i] = rb ? rb->proxy_ : nullptr;
        if (owners[i]) ++owners[i]->wheelCount;
    }
    btVector3 gravity = world.getGravity();
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider& w = *wheels[i];
        BodyProxy* bp = owners[i];
        Transform& t = w.transform();
        Vec3 up = t.up();
        Vec3 anchor = t.transformPoint(w.center_);
        float r = std::max(0.001f, w.radius_);
        float travel = std::max(0.0f, w.suspensionDistance_);
        float rayLen = travel + r;
        float inertia = 0.5f * w.mass_ * r * r;

        GroundRay cb;
        cb.world = this;
        cb.layers = 1u << (w.gameObject().layer() & 31);
        cb.filter.hitTriggers = false;
        cb.filter.solidOnly = true;
        cb.filter.excludeBody = bp;
        btVector3 from = toBt(anchor), to = toBt(anchor - up * rayLen);
        world.rayTest(from, to, cb);

        bool kinematicOrNone = !bp || bp->body->isKinematic();
        if (!cb.best) {
            w.grounded_ = false;
            w.compression_ = 0;
            // In the air the wheel spins up under the motor and slows under the brake.
            float omega = w.rpm_ * (2.0f * Mathf::PI / 60.0f);
            omega += w.motorTorque_ / inertia * dt;
            float slow = (w.brakeTorque_ + w.dampingRate_) / inertia * dt;
            // Stops at zero, so that braking cannot turn the wheel backwards.
            omega = std::fabs(omega) <= slow ? 0.0f : omega - Mathf::sign(omega) * slow;
            w.rpm_ = omega * 60.0f / (2.0f * Mathf::PI);
            w.spin_ = std::fmod(w.spin_ + omega * dt * Mathf::Rad2Deg, 360.0f);
            continue;
        }
        // With radius 0.35 and travel 0.3 the ray is 0.65 long. A hit at fraction 0.8 is 0.52
        // away, so the wheel's centre is 0.17 down and the compression is 0.13.
        float dist = cb.m_closestHitFraction * rayLen;
        float centerDist = Mathf::clamp(dist - r, 0.0f, travel);
        w.compression_ = travel - centerDist;
        w.grounded_ = true;
        Vec3 point = toKv(from.lerp(to, cb.m_closestHitFraction));
        Vec3 n = toKv(cb.normal.fuzzyZero() ? btVector3(0, 1, 0) : cb.normal.normalized());
        Quat steer = t.rotation() * Quat::angleAxis(w.steerAngle_, Vec3::up());
        Vec3 fwd = Vec3::projectOnPlane(steer * Vec3::forward(), n).normalized();
        Vec3 side = Vec3::cross(n, fwd).normalized();
        w.hit_ = WheelHit{point, n, fwd, side, 0, 0, 0, cb.best->collider};
        if (kinematicOrNone) continue;

        btRigidBody& rb = *bp->rb;
        if (!rb.isActive()) {
            // A car at rest stays asleep until someone drives it.
            if (w.motorTorque_ == 0.0f) {
                w.rpm_ = 0;
                continue;
            }
            rb.activate(true);
        }
        Rigidbody& body = *bp->body;
        int wheelsOnBody = std::max(1, bp->wheelCount);
        // Each wheel carries an equal share: 1200 kg on four wheels is 300 kg, or 2943 N at 9.81
        // m/s^2.
        float sprung = body.mass() / static_cast<float>(wheelsOnBody);
        float g = body.useGravity() ? std::max(0.0f, -Vec3::dot(toKv(gravity), up)) : 0.0f;
        btVector3 rel = toBt(point) - rb.getCenterOfMassPosition();
        Vec3 pv = toKv(rb.getVelocityInLocalPoint(rel));
        float vUp = Vec3::dot(pv, up);
        const JointSpring& s = w.spring_;
        float target = Mathf::clamp01(s.targetPosition) * travel;
        // The sprung weight is carried at the target position; the spring and damper act around it.
        float fz = std::max(0.0f, sprung * g + s.spring * (w.compression_ - target) - s.damper * vUp);

        float vLong = Vec3::dot(pv, fwd), vLat = Vec3::dot(pv, side);
        // The inverse of this is the mass felt at the contact in that direction, lower than the
        // body's own when the push also turns it.
        float invLong = rb.computeImpulseDenominator(toBt(point), toBt(fwd));
        float invLat = rb.computeImpulseDenominator(toBt(point), toBt(side));
        float mLong = invLong > 1e-12f ? 1.0f / invLong : sprung;
        float mLat = invLat > 1e-12f ? 1.0f / invLat : sprung;
        // Forces that would cancel this wheel's share of the sliding within one step.
        float stopLong = vLong * mLong / dt / static_cast<float>(wheelsOnBody);
        float stopLat = vLat * mLat / dt / static_cast<float>(wheelsOnBody);

        float fx = w.motorTorque_ / r;
        if (w.brakeTorque_ > 0) {
            float fb = w.brakeTorque_ / r;
            // The brake works against drive and sliding together, up to fb. With fx 500 and
            // stopLong 1000, an fb of 2000 gives -1000, exactly opposing the sliding, while an fb
            // of 600 gives only -100.
            fx -= Mathf::clamp(stopLong + fx, -fb, fb);
        }
        float roll = 0.015f * fz;
        fx -= Mathf::clamp(stopLong, -roll, roll);
        float fy = -stopLat;

        float maxX = w.forwardFriction_.extremumValue * w.forwardFriction_.stiffness * fz;
        float maxY = w.sidewaysFriction_.extremumValue * w.sidewaysFriction_.stiffness * fz;
        // Without grip, 1e6 marks the demand as far over the limit, so the scaling below leaves
        // almost no force.
        float nx = maxX > 1e-6f ? fx / maxX : (fx != 0 ? 1e6f : 0.0f);
        float ny = maxY > 1e-6f ? fy / maxY : (fy != 0 ? 1e6f : 0.0f);
        float demand = std::sqrt(nx * nx + ny * ny);
        if (demand > 1.0f) {
            // Forward and sideways grip share one ellipse: nx 1.2 and ny 1.6 make a demand of 2,
            // which leaves 0.6 of maxX and 0.8 of maxY.
            fx = maxX * nx / demand;
            fy = maxY * ny / demand;
        }
        w.hit_.force = fz;
        w.hit_.forwardSlip = maxX > 1e-6f ? fx / maxX * w.forwardFriction_.extremumSlip : 0.0f;
        w.hit_.sidewaysSlip = vLat;

        Vec3 f = up * fz + fwd * fx + side * fy;
        // Applied at the contact's offset from the centre of mass, so the force also pitches,
        // rolls and turns the body.
        rb.applyForce(toBt(f), rel);
        float omega = vLong / r;
        if (demand > 1.0f && w.motorTorque_ != 0.0f) omega += Mathf::sign(w.motorTorque_) * (demand - 1.0f); // wheelspin
        w.rpm_ = omega * 60.0f / (2.0f * Mathf::PI);
        w.spin_ = std::fmod(w.spin_ + omega * dt * Mathf::Rad2Deg, 360.0f);
    }
}

} // namespace detail

} // namespace kv
