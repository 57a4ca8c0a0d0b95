#pragma once
// The soldier's body: a physics body with a capsule, moved by the animation's own motion while
// grounded. Each physics step its driver calls Move with a world move and turn request; the
// body checks the ground with a short ray, jumps, crouches, sprints and sets the animation
// parameters. Turning about the vertical axis is the look components' job, not this one's.

#include "engine/anim/AnimatorCallbacks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {

class Animator;
class CapsuleCollider;
class Rigidbody;

// Animation parameters and the state name this body uses beyond the shared ones.
namespace soldieranim {
inline constexpr const char* JumpLeg = "JumpLeg";
inline constexpr const char* Crouch = "Crouch";
// The base layer's state from which the soldier can jump.
inline constexpr const char* GroundedState = "Grounded";
} // namespace soldieranim

class ThirdPersonCharacter : public Component, public AnimatorMoveHandler {
public:
    float m_MovingTurnSpeed = 360;
    float m_StationaryTurnSpeed = 180;
    float m_JumpPower = 12;
    float m_GravityMultiplier = 2;
    float m_RunCycleLegOffset = 0.2f;
    // Scale of the animation's motion: 2 while sprinting, else 1.
    float m_MoveSpeedMultiplier = 1;
    float m_AnimSpeedMultiplier = 1;
    float m_GroundCheckDistance = 0.1f;

    Ref<Rigidbody> m_Rigidbody;
    Ref<Animator> m_Animator;
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0;
    static constexpr float k_Half = 0.5f;
    float m_TurnAmount = 0;
    float m_ForwardAmount = 0;
    float m_BackwardAmount = 0;
    Vec3 m_GroundNormal = Vec3::up();
    float m_CapsuleHeight = 0;
    Vec3 m_CapsuleCenter{};
    Ref<CapsuleCollider> m_Capsule;
    bool m_Crouching = false;
    // Cleared while an obstacle is in the front trigger (StopPlayerPassingAnimation).
    bool PlayerIsMoving = true;

    // Whether the sprint button of the player's controls doubles this body's speed. A body
    // driven by a navigation agent clears it, so the player's sprint does not reach it.
    bool sprintFromInput = true;

    void start() override;
    void onAnimatorMove() override;

    // `move` and `turn` are world vectors; called once per physics step by the driver.
    void Move(Vec3 move, Vec3 turn, bool crouch, bool jump);

private:
    void checkGroundStatus();
    void handleGroundedMovement(bool crouch, bool jump);
    void handleAirborneMovement();
    void scaleCapsuleForCrouching(bool crouch);
    void updateAnimator(const Vec3& move);

    bool started_ = false;
    // The capsule as it was when the crouch began, and as the crouch left it.
    float standHeight_ = 0;
    Vec3 standCenter_{};
    float crouchHeight_ = 0;
    Vec3 crouchCenter_{};
};

} // namespace kv
