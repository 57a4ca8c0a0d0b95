#include "soldier/ThirdPersonCharacter.h"

#include "battle/names.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

namespace {
// Parameters are smoothed over this many seconds, as the soldier's blend trees expect.
constexpr float kDamp = 0.1f;
} // namespace

void ThirdPersonCharacter::start() {
    m_Animator = getComponent<Animator>();
    m_Rigidbody = getComponent<Rigidbody>();
    m_Capsule = getComponent<CapsuleCollider>();
    if (CapsuleCollider* c = m_Capsule.get()) {
        m_CapsuleHeight = c->height();
        m_CapsuleCenter = c->center();
    }
    if (Rigidbody* rb = m_Rigidbody.get()) rb->setConstraints(RigidbodyConstraints::FreezeRotation);
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
    started_ = true;
}

void ThirdPersonCharacter::Move(Vec3 move, Vec3 turn, bool crouch, bool jump) {
    Rigidbody* rb = m_Rigidbody.get();
    if (!started_ || !rb) return;
    if (!move.isFinite()) move = {};
    if (!turn.isFinite()) turn = {};

    // Requests in the body's own frame, at most unit length.
    if (move.magnitude() > 1.0f) move = move.normalized();
    move = transform().inverseTransformDirection(move);
    if (turn.magnitude() > 1.0f) turn = turn.normalized();
    turn = transform().inverseTransformDirection(turn);

    checkGroundStatus();
    move = Vec3::projectOnPlane(move, m_GroundNormal);
    turn = Vec3::projectOnPlane(turn, m_GroundNormal);
    m_TurnAmount = turn.x;
    m_ForwardAmount = move.z;
    m_MoveSpeedMultiplier = sprintFromInput && OnScreenInput::getButton(names::input::shift) ? 2.0f : 1.0f;
    m_BackwardAmount = m_ForwardAmount <= 0 ? m_ForwardAmount : 0.0f;

    if (m_IsGrounded) handleGroundedMovement(crouch, jump);
    else handleAirborneMovement();

    // Only a grounded body may take off: a body that has just left a ledge (still above -1 m/s)
    // must not jump in the air.
    if (rb->velocity().y > -1.0f) {
        if (Animator* a = m_Animator.get()) a->setFloat(names::anim::Jump, rb->velocity().y);
        if (m_IsGrounded) handleGroundedMovement(crouch, jump);
    }

    scaleCapsuleForCrouching(crouch);

    if (PlayerIsMoving) {
        updateAnimator(move);
    } else if (Animator* a = m_Animator.get()) {
        // Pressed against an obstacle: no forward walk, but stepping back still works.
        const float dt = Time::deltaTime();
        a->setFloat(names::anim::Forward, m_BackwardAmount, kDamp, dt);
        a->setFloat(names::anim::Turn, m_TurnAmount, kDamp, dt);
    }
}

void ThirdPersonCharacter::checkGroundStatus() {
    RaycastHit hit;
    const Vec3 origin = transform().position() + Vec3::up() * 0.1f;
    // Trigger volumes (seats, healing points, the front detector) are not ground.
    const bool hitGround = Physics::raycast(origin, Vec3::down(), hit, m_GroundCheckDistance,
                                            LayerMask::defaultRaycastLayers(), QueryTriggerInteraction::Ignore);
    Animator* a = m_Animator.get();
    if (hitGround) {
        m_GroundNormal = hit.normal;
        m_IsGrounded = true;
        if (a) a->applyRootMotion = true;
    } else {
        // A ray that finds nothing means the body is in the air, whatever it was before.
        m_IsGrounded = false;
        m_GroundNormal = Vec3::up();
        if (a) a->applyRootMotion = false;
    }
}

void ThirdPersonCharacter::handleGroundedMovement(bool crouch, bool jump) {
    Animator* a = m_Animator.get();
    Rigidbody* rb = m_Rigidbody.get();
    if (!a || !rb || !jump || crouch) return;
    if (!a->getCurrentAnimatorStateInfo(names::anim::BaseLayer).isName(soldieranim::GroundedState)) return;
    const Vec3 v = rb->velocity();
    rb->setVelocity({v.x, m_JumpPower, v.z});
    m_IsGrounded = false;
    a->applyRootMotion = false;
    m_GroundCheckDistance = 0.1f;
}

void ThirdPersonCharacter::handleAirborneMovement() {
    Rigidbody* rb = m_Rigidbody.get();
    const Vec3 g = Physics::gravity();
    rb->addForce(g * m_GravityMultiplier - g);
    m_GroundCheckDistance = rb->velocity().y < 0 ? m_OrigGroundCheckDistance : 0.01f;
}

void ThirdPersonCharacter::scaleCapsuleForCrouching(bool crouch) {
    CapsuleCollider* cap = m_Capsule.get();
    if (m_IsGrounded && crouch) {
        // Halve once when the crouch begins; holding it keeps the crouched capsule.
        if (m_Crouching) return;
        m_Crouching = true;
        if (!cap) return;
        standHeight_ = cap->height();
        standCenter_ = cap->center();
        cap->setHeight(standHeight_ * k_Half);
        cap->setCenter(standCenter_ * k_Half);
        crouchHeight_ = cap->height();
        crouchCenter_ = cap->center();
        return;
    }
    if (!m_Crouching) return;
    m_Crouching = false;
    if (!cap) return;
    if (cap->height() == crouchHeight_ && cap->center() == crouchCenter_) {
        cap->setHeight(standHeight_);
        cap->setCenter(standCenter_);
    } else {
        // Something else (the downed state, a seat) rescaled the capsule meanwhile: undo only
        // the crouch's own halving, so theirs stays.
        cap->setHeight(cap->height() / k_Half);
        cap->setCenter(cap->center() / k_Half);
    }
}

void ThirdPersonCharacter::updateAnimator(const Vec3& move) {
    Animator* a = m_Animator.get();
    if (!a) return;
    const float dt = Time::deltaTime();
    a->setFloat(names::anim::Forward, m_ForwardAmount, kDamp, dt);
    a->setFloat(names::anim::Turn, m_TurnAmount, kDamp, dt);
    a->setBool(soldieranim::Crouch, m_Crouching);
    a->setBool(names::anim::OnGround, m_IsGrounded);
    if (!m_IsGrounded) a->setFloat(names::anim::Jump, m_Rigidbody->velocity().y);

    // Which leg leads when the soldier takes off from a run.
    const float runCycle =
        Mathf::repeat(a->getCurrentAnimatorStateInfo(names::anim::BaseLayer).normalizedTime + m_RunCycleLegOffset, 1.0f);
    const float jumpLeg = (runCycle < k_Half ? 1.0f : -1.0f) * m_ForwardAmount;
    if (m_IsGrounded) a->setFloat(soldieranim::JumpLeg, jumpLeg);

    // The playback speed changes the look of the walk only; the ground speed comes from
    // m_MoveSpeedMultiplier in onAnimatorMove.
    a->speed = m_IsGrounded && move.magnitude() > 0 ? m_AnimSpeedMultiplier : 1.0f;
}

void ThirdPersonCharacter::onAnimatorMove() {
    Animator* a = m_Animator.get();
    Rigidbody* rb = m_Rigidbody.get();
    const float dt = Time::deltaTime();
    if (!a || !rb || !m_IsGrounded || !(dt > 0)) return;
    Vec3 v = a->deltaPosition() * m_MoveSpeedMultiplier / dt;
    v.y = rb->velocity().y;
    rb->setVelocity(v);
}

} // namespace kv
