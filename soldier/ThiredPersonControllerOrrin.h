#pragma once
// A simpler walker on a capsule character controller (no physics body): walks and runs with
// the on-screen "Horizontal" and "Vertical", jumps, sticks to the ground, plays footsteps, a
// jump and a landing sound, pushes loose bodies it walks into, and looks around with its look
// unit (the on-screen "Mouse X" and "Mouse Y").

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"
#include "engine/physics/CharacterController.h"
#include "soldier/Player_Look.h"

namespace kv {

class Animator;
class AudioSource;
class Camera;
class GameObject;

class ThiredPersonControllerOrrin : public Component, public ControllerColliderHitReceiver {
public:
    ThiredPersonControllerOrrin() { m_MouseLook.source = InputSource::OnScreen; }

    bool m_IsWalking = false;
    // Scene values: speeds in m/s, the stick-to-ground speed, the gravity scale.
    float m_WalkSpeed = 0;
    float m_RunSpeed = 0;
    float m_RunstepLenghten = 0;
    float m_JumpSpeed = 0;
    float m_StickToGroundForce = 0;
    float m_GravityMultiplier = 0;
    Player_Look m_MouseLook;
    float m_StepInterval = 0;
    // At least two clips; index 0 holds the one played last.
    std::vector<std::string> m_FootstepSounds;
    std::string m_JumpSound;
    std::string m_LandSound;
    Ref<kv::Camera> m_Camera;
    // The camera pivot that the look unit pitches.
    Ref<GameObject> Parent_Camera;
    bool m_Jump = false;
    float m_YRotation = 0;
    Vec2 m_Input{};
    Vec3 m_MoveDir{};
    Ref<CharacterController> m_CharacterController;
    CollisionFlags m_CollisionFlags = CollisionFlags::None;
    bool m_PreviouslyGrounded = false;
    Vec3 m_OriginalCameraPosition{};
    float m_StepCycle = 0;
    float m_NextStep = 0;
    bool m_Jumping = false;
    Ref<AudioSource> m_AudioSource;
    Ref<Animator> m_Animator;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onControllerColliderHit(const ControllerColliderHit& hit) override;

private:
    float getInput();
    void progressStepCycle(float speed);
    void playFootStepAudio();
    void playSound(const std::string& clip);
};

} // namespace kv
