/*
 * Walks a capsule controller from on-screen input, split between the frame update and the physics
 * step. The frame update turns the view, latches a jump press and detects landings; the physics
 * step builds the velocity m_MoveDir, moves the controller once, then feeds the footstep cycle and
 * the animator. The vertical part of m_MoveDir carries over between steps, so jumps and falls
 * build up, while x and z are set afresh. start() has to come first, because it finds the sibling
 * components and prepares the look unit.
 */
#include "soldier/ThiredPersonControllerOrrin.h"

#include <utility>

#include "battle/names.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace kv {

namespace {
constexpr float kDamp = 0.1f;
}

void ThiredPersonControllerOrrin::start() {
    m_Animator = getComponent<Animator>();
    m_CharacterController = getComponent<CharacterController>();
    m_AudioSource = getComponent<AudioSource>();
    m_Camera = kv::Camera::main();
    if (GameObject* pivot = Parent_Camera.get()) m_OriginalCameraPosition = pivot->transform().localPosition();
    m_StepCycle = 0;
    m_NextStep = m_StepCycle / 2;
    m_Jumping = false;
    if (GameObject* pivot = Parent_Camera.get()) m_MouseLook.Init(transform(), pivot->transform());
}

void ThiredPersonControllerOrrin::update() {
    if (GameObject* pivot = Parent_Camera.get()) m_MouseLook.LookRotation(transform(), pivot->transform());
    // A button-down lasts one frame, and a frame may pass without a physics step, so the press is
    // kept until fixedUpdate uses it. A press made in the air stays set until the next grounded
    // step.
    if (!m_Jump) m_Jump = OnScreenInput::getButtonDown(names::input::Jump);

    CharacterController* cc = m_CharacterController.get();
    const bool grounded = cc && cc->isGrounded();
    if (!m_PreviouslyGrounded && grounded) {
        playSound(m_LandSound);
        m_NextStep = m_StepCycle + 0.5f;
        m_MoveDir.y = 0;
        m_Jumping = false;
    }
    // Walking off an edge leaves the downward stick-to-ground speed in m_MoveDir.y. Clearing it
    // lets the fall start from zero; a jump is excluded because its upward speed must survive.
    if (!grounded && !m_Jumping && m_PreviouslyGrounded) m_MoveDir.y = 0;
    m_PreviouslyGrounded = grounded;
}

float ThiredPersonControllerOrrin::getInput() {
    const float h = OnScreenInput::getAxis(names::input::Horizontal);
    const float v = OnScreenInput::getAxis(names::input::Vertical);
    m_Input = {h, v};
    // Only inputs longer than 1 are shortened: (1, 1) has length 1.41 and becomes about (0.71,
    // 0.71), while (0.5, 0) stays as it is.
    if (m_Input.magnitude() > 1) m_Input = m_Input / m_Input.magnitude();
    return m_IsWalking ? m_WalkSpeed : m_RunSpeed;
}

void ThiredPersonControllerOrrin::fixedUpdate() {
    CharacterController* cc = m_CharacterController.get();
    if (!cc) return;
    // This call also fills m_Input, which the direction below reads, so it has to come first.
    const float speed = getInput();
    const float dt = Time::fixedDeltaTime();
    Transform& t = transform();

    Vec3 desiredMove = t.forward() * m_Input.y + t.right() * m_Input.x;
    RaycastHit hit;
    // The sphere, as wide as the capsule, finds the ground below; its normal tilts the move along
    // the slope. With no hit the direction stays as it was.
    if (Physics::sphereCast(t.position(), cc->radius(), Vec3::down(), hit, cc->height() / 2.0f, LayerMask::all(),
                            QueryTriggerInteraction::Ignore))
        desiredMove = Vec3::projectOnPlane(desiredMove, hit.normal);
    // Normalizing drops the length of the input, so a half-pushed stick moves as fast as a full
    // one. A zero input stays zero.
    desiredMove = desiredMove.normalized();

    m_MoveDir.x = desiredMove.x * speed;
    m_MoveDir.z = desiredMove.z * speed;
    if (cc->isGrounded()) {
        // A steady downward speed keeps the capsule in contact on slopes and steps; a jump
        // replaces it.
        m_MoveDir.y = -m_StickToGroundForce;
        if (m_Jump) {
            m_MoveDir.y = m_JumpSpeed;
            playSound(m_JumpSound);
            m_Jump = false;
            m_Jumping = true;
        }
    } else {
        m_MoveDir += Physics::gravity() * m_GravityMultiplier * dt;
    }
    m_CollisionFlags = cc->move(m_MoveDir * dt);
    progressStepCycle(speed);

    if (Animator* a = m_Animator.get()) {
        a->setFloat(names::anim::Forward, m_MoveDir.z, kDamp, dt);
        a->setFloat(names::anim::Turn, m_MoveDir.x, kDamp, dt);
        a->setBool(names::anim::OnGround, m_IsWalking);
        if (!m_IsWalking) a->setFloat(names::anim::Jump, m_MoveDir.y, kDamp, dt);
    }
    m_MouseLook.UpdateCursorLock();
}

void ThiredPersonControllerOrrin::progressStepCycle(float speed) {
    CharacterController* cc = m_CharacterController.get();
    if (cc->velocity().sqrMagnitude() > 0 && (m_Input.x != 0 || m_Input.y != 0)) {
        // The cycle grows by actual plus intended speed. Walking at 5 with a measured velocity of
        // 5 and a 0.02 s step adds (5 + 5) * 0.02 = 0.2.
        m_StepCycle += (cc->velocity().magnitude() + speed * (m_IsWalking ? 1.0f : m_RunstepLenghten)) *
                       Time::fixedDeltaTime();
    }
    if (!(m_StepCycle > m_NextStep)) return;
    m_NextStep = m_StepCycle + m_StepInterval;
    playFootStepAudio();
}

void ThiredPersonControllerOrrin::playFootStepAudio() {
    CharacterController* cc = m_CharacterController.get();
    if (!cc || !cc->isGrounded()) return;
    // A clip from index 1 on, then swapped into index 0 so it is not chosen twice in a row.
    // With fewer than two clips there is nothing to choose from: play what there is.
    if (m_FootstepSounds.size() < 2) {
        if (!m_FootstepSounds.empty()) playSound(m_FootstepSounds[0]);
        return;
    }
    const int n = Random::range(1, static_cast<int>(m_FootstepSounds.size()));
    auto i = static_cast<std::size_t>(n);
    playSound(m_FootstepSounds[i]);
    // With clips a, b, c, d and a draw of 2, c plays and the list becomes c, b, a, d.
    std::swap(m_FootstepSounds[i], m_FootstepSounds[0]);
}

void ThiredPersonControllerOrrin::playSound(const std::string& clip) {
    AudioSource* s = m_AudioSource.get();
    if (!s || clip.empty()) return;
    s->playOneShot(clip);
}

void ThiredPersonControllerOrrin::onControllerColliderHit(const ControllerColliderHit& hit) {
    // Nothing is pushed by what the walker stands on.
    if (m_CollisionFlags == CollisionFlags::Below) return;
    Rigidbody* body = hit.rigidbody();
    if (!body || body->isKinematic()) return;
    // The walker's own speed, not what is left of it after the contact: a controller pressed
    // against a body barely moves, and would never push it.
    const Vec3 pace(m_MoveDir.x, 0, m_MoveDir.z);
    body->addForceAtPosition(pace * 0.1f, hit.point, ForceMode::Impulse);
}

} // namespace kv
