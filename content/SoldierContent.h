#pragma once
// The soldier templates "player 1" to "player 4" and the fixed child layout that seats,
// pickups and the stretcher rely on:
//
//   0        aiming camera (CAM1, inactive until a weapon is drawn)
//   0/0        shoot spot
//   1        head collider, tagged "Player Head"
//   2        third-person camera rig (CAM2; PlayerViewController)
//   2/0        camera holder (wall clip, scope position, camera pitch)
//   2/0/0        pivot
//   2/0/0/0        player camera
//   3        on-screen HUD of this soldier
//   3/0        controls (shown at start; the scope button)
//   3/1        health bar
//   3/2        spare slot
//   3/3        pick panel (hidden), its content list at 3/3/0/0/0/0
//   4        front detector (trigger that stops the forward walk)
//   5        body
//   5/0        name tag
//   5/1        hips
//   5/2        chest
//   5/2/0        neck
//   5/2/1        carry point
//   5/3        left foot (its step trigger; the animator moves it)
//   5/4        right foot
//   5/5        ragdoll: the hit capsule on a weightless body, the limbs below it
//
// The weapon mounts (hand and back slots under the chest) and the carried-weapon record are added
// last, after the children above (content/PickupSoldier.cpp), so the paths stay put.

#include <string_view>

namespace kv {
class Animator;
class AnimationToRagdoll;
class GameObject;
class Rigidbody;
} // namespace kv

namespace kv::content::soldier {

// The root object's name: the seats react to the soldier by it.
inline constexpr const char* kObjectName = "Character";

// Child paths under the soldier root.
inline constexpr std::string_view kAimCamera = "0";
inline constexpr std::string_view kShootSpot = "0/0";
inline constexpr std::string_view kHead = "1";
inline constexpr std::string_view kCameraRig = "2";
inline constexpr std::string_view kCameraHolder = "2/0";
inline constexpr std::string_view kCameraPivot = "2/0/0";
inline constexpr std::string_view kPlayerCamera = "2/0/0/0";
inline constexpr std::string_view kHud = "3";
inline constexpr std::string_view kControls = "3/0";
inline constexpr std::string_view kHealthBar = "3/1";
inline constexpr std::string_view kPickPanel = "3/3";
inline constexpr std::string_view kPickContent = "3/3/0/0/0/0";
inline constexpr std::string_view kFrontDetector = "4";
inline constexpr std::string_view kBody = "5";
inline constexpr std::string_view kNameTag = "5/0";
inline constexpr std::string_view kChest = "5/2";
inline constexpr std::string_view kCarryPoint = "5/2/1";

inline constexpr std::string_view kLeftFoot = "5/3";
inline constexpr std::string_view kRightFoot = "5/4";
inline constexpr std::string_view kRagdoll = "5/5";
inline constexpr const char* kLeftFootName = "Left Foot";
inline constexpr const char* kRightFootName = "Right Foot";
inline constexpr const char* kRagdollName = "Ragdoll";
// The layer of the soldier's root, whose walking capsule the enemies' rockets pass: they meet the
// ragdoll's wider hit capsule around it, which knocks the soldier down.
inline constexpr int kSoldierLayer = 11;

// The ragdoll of a soldier model of the walking capsule's size: its hit capsule and limbs, on a
// child of `model`, never including the walking body above it.
AnimationToRagdoll& addRagdoll(GameObject& model, float radius, float height);
// The two feet under `model`, moved by `animator`, each with its step trigger; the steps sound
// while `walker` (the soldier's walking body) moves.
void addFeet(GameObject& model, Animator& animator, Rigidbody& walker);
// The corpse a soldier leaves: a dead ragdoll that collapses where it stands.
void buildCorpse(GameObject& root);
// The step clips of the feet.
void registerFootClips();

// Walking speed at full stick, m/s (sprinting doubles it).
inline constexpr float kWalkSpeed = 3.0f;

} // namespace kv::content::soldier
