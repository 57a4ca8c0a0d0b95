/*
 * Ties a body to another body, or to the world, through a Bullet six-axis constraint, and undoes
 * the tie again. Setters store a value and call settingsChanged, which drops the present
 * constraint of a registered joint and marks its JointState dirty; buildJoint makes a new one from
 * the poses and settings of that moment. The world's joints list owns the JointState while the
 * joint holds a plain pointer to it, so removal has to clear that pointer.
 */
#include "engine/physics/Joint.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletWorld.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace kv {

using detail::toBt;

Joint::~Joint() {
    if (state_)
        if (auto* w = detail::implOf(scene())) w->removeJoint(*this);
}

void Joint::onEnable() { detail::ensureImpl(scene()).addJoint(*this); }

void Joint::onDisable() {
    if (auto* w = detail::implOf(scene())) w->removeJoint(*this);
}

void Joint::settingsChanged() {
    if (state_)
        if (auto* w = detail::implOf(scene())) w->jointChanged(*this);
}

void Joint::setConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    connectedSet_ = body != nullptr;
    settingsChanged();
}

void Joint::setAnchor(const Vec3& a) {
    if (!a.isFinite()) return;
    anchor_ = a;
    settingsChanged();
}

void Joint::setEnableCollision(bool on) {
    enableCollision_ = on;
    settingsChanged();
}

bool Joint::active() const { return state_ && state_->constraint; }

void ConfigurableJoint::setMotion(int axis, ConfigurableJointMotion m) {
    if (axis < 0 || axis >= 6) return;
    motion_[axis] = m;
    settingsChanged();
}

void ConfigurableJoint::lockAll() {
    for (auto& m : motion_) m = ConfigurableJointMotion::Locked;
    settingsChanged();
}

void ConfigurableJoint::setLinearLimit(float m) {
    if (std::isfinite(m)) linearLimit_ = std::max(0.0f, m);
    // Clamped because a negative limit would free the axis: -1 would reach Bullet as
    // setLimit(axis, 1, -1). NaN and infinity keep the old value.
    settingsChanged();
}

void ConfigurableJoint::setAngularLimit(float deg) {
    if (std::isfinite(deg)) angularLimit_ = std::clamp(deg, 0.0f, 180.0f);
    settingsChanged();
}

namespace detail {

void WorldImpl::addJoint(Joint& j) {
    if (j.state_ || ended) return;
    auto js = std::make_unique<JointState>();
    js->joint = &j;
    j.state_ = js.get();
    joints.push_back(std::move(js));
}

void WorldImpl::removeJoint(Joint& j) {
    JointState* js = j.state_;
    if (!js) return;
    if (ended) {
        // The constraints left Bullet when the world ended, and the JointState stays in the list
        // until the world goes, so the two just forget each other.
        j.state_ = nullptr;
        js->joint = nullptr;
        return;
    }
    if (js->constraint) world.removeConstraint(js->constraint.get());
    // A body held still by the joint may have gone to sleep; it moves on its own now.
    if (js->a) js->a->rb->activate(true);
    if (js->b) js->b->rb->activate(true);
    j.state_ = nullptr;
    // Destroys the JointState and the constraint it owns, which is why the constraint had to leave
    // the world first.
    joints.erase(std::find_if(joints.begin(), joints.end(), [&](auto& x) { return x.get() == js; }));
}

void WorldImpl::jointChanged(Joint& j) {
    JointState* js = j.state_;
    if (!js || ended) return;
    if (js->constraint) world.removeConstraint(js->constraint.get());
    js->constraint.reset();
    js->dirty = true;
}

void WorldImpl::detachJoints(BodyProxy& bp) {
    for (auto& js : joints) {
        if (js->a != &bp && js->b != &bp) continue;
        if (js->constraint) world.removeConstraint(js->constraint.get());
        js->constraint.reset();
        // Forgotten so that a later removeJoint does not wake a body that has gone.
        js->a = js->b = nullptr;
        js->dirty = true;
    }
}

void WorldImpl::buildJoint(JointState& js) {
    if (js.constraint) world.removeConstraint(js.constraint.get());
    js.constraint.reset();
    js.a = js.b = nullptr;
    js.dirty = true; // until it takes hold
    Joint& j = *js.joint;
    Rigidbody* ra = j.gameObject().getComponent<Rigidbody>();
    Rigidbody* rc = j.connectedBody();
    if (!ra || !ra->proxy_) return;
    if (j.connectedSet_ && (!rc || !rc->proxy_)) return;
    if (rc == ra) return;
    BodyProxy* A = ra->proxy_;
    BodyProxy* B = rc ? rc->proxy_ : nullptr;
    Transform& t = j.transform();
    btTransform jw = toBt(t.transformPoint(j.anchor()), t.rotation());
    // The same world frame seen from each body, so the constraint starts out satisfied wherever
    // the bodies stand. Unrotated, with the anchor at x = 3, A at x = 2 and B at x = 5, the frames
    // sit at x = 1 and x = -2.
    btTransform frameA = A->rb->getWorldTransform().inverse() * jw;
    btTransform frameB = B ? B->rb->getWorldTransform().inverse() * jw : jw;
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*A->rb, B ? *B->rb : btTypedConstraint::getFixedBody(),
                                                              frameA, frameB);
    auto* cj = dynamic_cast<ConfigurableJoint*>(&j);
    for (int axis = 0; axis < 6; ++axis) {
        ConfigurableJointMotion m = cj ? cj->motion(axis) : ConfigurableJointMotion::Locked;
        // Axes 0 to 2 are linear, 3 to 5 angular and in radians: 90 degrees becomes about 1.571.
        float limit = axis < 3 ? (cj ? cj->linearLimit() : 0.0f) : (cj ? cj->angularLimit() * Mathf::Deg2Rad : 0.0f);
        switch (m) {
        case ConfigurableJointMotion::Locked: c->setLimit(axis, 0, 0); break;
        case ConfigurableJointMotion::Limited: c->setLimit(axis, -limit, limit); break;
        // Bullet reads a lower limit above the upper one as a free axis.
        case ConfigurableJointMotion::Free: c->setLimit(axis, 1, -1); break;
        }
    }
    world.addConstraint(c.get(), !j.enableCollision());
    A->rb->activate(true);
    if (B) B->rb->activate(true);
    js.constraint = std::move(c);
    js.a = A;
    js.b = B;
    js.dirty = false;
}

} // namespace detail

} // namespace kv
