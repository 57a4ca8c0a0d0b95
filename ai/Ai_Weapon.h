#pragma once
// The gun of a computer-driven enemy vehicle. Every frame it picks a target (the player's
// guided missiles while any is in flight, else the player's camera), turns its turret and
// barrel toward it, fires hitscan bursts or rockets while the target is within `range`, tilts
// the vehicle's wheels while it fires, reloads, shows the rockets left on its pod, and keeps
// the on-screen marker with the distance to the enemy.
//
// It fires only while `canFire` holds: the match start sets it on every gunner of the scene
// when the countdown ends, the death camera clears it. A gunner that lacks a battle manager,
// a match start manager or its vehicle's computer driver stays idle and says so once.
// Everything it spawns is local. Online only the copy on the enemy's owner aims and fires; it
// streams the turret, the barrel and the rounds left through the enemy's network view, and the
// other copies show them. Every copy keeps its own client's marker.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/Gunner.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Quat.h"
#include "engine/core/Template.h"
#include "engine/core/Vec3.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"

namespace kv {

class AICarController;
class Image;
class Text;
class Transform;
class GameObject;
struct RaycastHit;

class Ai_Weapon : public Component, public Gunner, public StreamObserver {
public:
    enum class WeaponTypeS { Raycast = 0, Rajema = 1 };
    enum class FIRING { Full = 0, Semi = 1 };

    // The gunner that woke last.
    static inline ClassWide<Ref<Ai_Weapon>> Instance_Ai_Weapon;

    WeaponTypeS type = WeaponTypeS::Raycast;
    // `auto` in the game's data: Semi lets go of the trigger for a frame after every shot.
    FIRING auto_ = FIRING::Full;
    // Origin and forward of the rays; defaults to the own transform.
    Ref<Transform> raycastStartSpot;
    // The visible rockets of the pod, rocket 1 first (12 of them).
    std::vector<Ref<GameObject>> EmpetyBullett1;
    Ref<GameObject> massLine; // not read
    // The vehicle's visible wheels, moved up and down while the gun fires.
    std::array<Ref<Transform>, 4> wheels;
    bool right = false, back = false, left = false; // not read
    const Template* projectile = nullptr;
    Ref<Transform> projectileSpawnSpot;
    // Damage of one ray (sent as -power).
    float power = 80;
    float forceMultiplier = 10, beamPower = 1; // not read
    float Firerange = 9999;                    // not read
    float rateOfFire = 10;                     // not read
    // Seconds between shots (0.2 for the heavy guns before the fiftieth kill).
    float actualROF = 0;
    // Seconds since the last shot; negative while reloading.
    float fireTimer = 0;
    bool infiniteAmmo = false;
    int shotPerRound = 1;
    int currentAmmo = 12;
    float reloadTime = 2;
    int AmmunitionStore = 30;
    int ammoCapacity = 12;
    bool reloadAutomatically = true;
    // The gun's kind: 14.5 mm single, 14.5 mm twin, 23 mm, rocket pod.
    bool Ammo14_1 = false, Ammo14_2 = false, Ammo23 = false, AmmoRajema = false;
    float accuracy = 80;
    float currentAccuracy = 80;
    float accuracyDropPerShot = 1;
    // Share of the way back to `accuracy` per second.
    float accuracyRecoverRate = 0.1f;
    int burstRate = 3;
    float burstPause = 0;
    int burstCounter = 0;
    float burstTimer = 0;
    bool spitShells = false;
    const Template* shell = nullptr;
    float shellSpitForce = 1;
    float shellForceRandom = 0.5f;
    float shellSpitTorqueX = 0;
    float shellSpitTorqueY = 0;
    float shellTorqueRandom = 1;
    Ref<Transform> shellSpitPosition;
    bool makeMuzzleEffects = true;
    std::vector<const Template*> muzzleEffects{nullptr};
    Ref<Transform> muzzleEffectsPosition;
    bool makeHitEffects = true;
    std::vector<const Template*> hitEffects{nullptr};
    std::string fireSound;
    std::string reloadSound;
    std::string dryFireSound; // not played
    // The gun may fire: copied from the match start at start, then switched by the battle flow.
    bool canFire = true;
    // The battle flow's switch (match start, game over).
    void setCanFire(bool on) override { canFire = on; }
    // Impact effects by the hit collider's surface.
    const Template* metalHitEffect = nullptr;
    const Template* sandHitEffect = nullptr;
    const Template* stoneHitEffect = nullptr;
    const Template* waterHitEffect = nullptr;
    const Template* GlassHitEffect = nullptr;
    const Template* IronHitEffect = nullptr;
    // What the gun engages now.
    Ref<Transform> target;
    // Engagement distance and the length of the rays.
    float range = 15;
    std::string PlayerTag = "Player"; // not read
    // The turret (traverse) and the barrel (elevation).
    Ref<Transform> partToRotateLeftAndRight;
    Ref<Transform> PartToRotateUpAndDown;
    // Share of the way to the aim per second.
    float turnSpeed = 10;
    // The barrel's starting local rotation; its y and z are used as Euler degrees.
    Quat Sbatana{0, 0, 0, 1};
    // Turret headings (degrees, open intervals) that tilt the wheels while firing.
    float A_back = 10, b_back = 10, A_Right = 10, b_Right = 10, A_Left = 10, b_Left = 10;
    // The enemy's marker on the screen and its distance read-out.
    Ref<Image> img;
    Ref<Text> meter;
    Vec3 offset{};
    float targetListUpdateTimer = 0;
    Ref<Transform> enemyList;
    std::vector<Ref<GameObject>> kornetList;
    std::string seekTag_kornet = "kornet_mesh";
    float targetListUpdateRate = 0.2f;
    bool Offline = true;
    // The enemy vehicle's computer driver.
    Ref<AICarController> AiCarController;

    void awake() override;
    void start() override;
    void update() override;
    // The marker leaves the screen with the gun that kept it.
    void onDestroy() override;
    void onSerialize(NetStream& stream, bool writing) override;

    void UpdateEnemyList();
    // The fire decision of one engagement.
    void CheckForUserInput();
    void Reload();
    // One hitscan shot.
    void Fire();
    void HandleHit(const RaycastHit& hit);
    // One rocket shot.
    void Launch();
    void SpawnDecal(const RaycastHit& hit, const Template* decal);

    // Whether the gunner stays out of the fight for a missing part of the battle.
    bool idle() const { return idle_; }

private:
    void engage(Transform& aim);
    void tiltWheels(float heading);
    void updateMarker();
    void showRockets();
    void muzzleAndShell();
    void playOnce(const std::string& clip);
    bool ready() const;
    bool magazineEmpty() const { return currentAmmo <= 0 && !infiniteAmmo; }
    // Counts a shot (timer, burst, the semi latch) and takes its round; false, with nothing
    // taken, when the magazine is empty.
    bool countShot();

    bool idle_ = false;
    // Semi: the trigger stays pulled until the frame after a shot.
    bool triggerHeld_ = false;
    std::uint64_t shotFrame_ = 0;
};

} // namespace kv
