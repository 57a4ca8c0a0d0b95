#pragma once
// The one component behind every gun: carried rifles, pistols and launchers and the guns
// mounted on vehicles. Its `type` picks the firing path: hitscan rays, a launched projectile or
// a reflecting beam. It reads the fire, cancel and reload buttons, keeps the magazine and the
// reserve, reloads, draws the crosshair and the ammunition read-out, spawns muzzle, shell and
// impact effects, kicks the weapon camera, shows the rounds left on a launcher, tilts the
// vehicle's wheels while a mounted gun fires and refills from crates and the vehicle's store.
//
// Offline every action runs here. Online the holder's client sends it ("Fire", "DryFire",
// "Reload", "Recoil", "Launch", "Beam", "StopBeam") to every client through the NetworkView on
// the weapon's own object, and each client runs it on its copy. A copy acts only on messages
// from the view's owner, and only the owner reads input, sends actions and makes the networked
// effects, so one shot leaves one effect in the whole room while every client applies the
// damage its own rays find.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "combat/BulletHolePool.h"
#include "combat/WeaponTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/core/Name.h"
#include "engine/core/Quat.h"
#include "engine/core/Template.h"
#include "engine/core/Vec3.h"
#include "engine/net/client/RoomCallbacks.h"
#include "engine/render/Color.h"
#include "engine/render/Texture2D.h"

namespace kv {

class Animator;
class AudioSource;
class CarController;
class GameObject;
class Material;
class MeshRenderer;
class NetworkView;
class Transform;
class WeaponAmmoStore;
struct RaycastHit;

class Weapon : public Component, public RoomCallbacks {
    KV_OPERATIONS(Weapon)
public:
    Weapon();

    // ---- identity and wiring
    WeaponType type = WeaponType::Projectile;
    WeaponModel Model = WeaponModel::M4;
    // The beam also reports "Damage" to what it hits.
    bool shooterAIEnabled = false;
    bool bloodyMessEnabled = false; // no effect
    int weaponType = 0;             // not read
    // `auto` in the game's data; Semi needs a release of fire between shots.
    Auto auto_ = Auto::Full;
    // The ammunition crate touching the weapon now.
    Ref<GameObject> weaponAmmo;
    Ref<NetworkView> pv; // not read: the view on the weapon's own object is used
    // Reads the player's input every frame.
    bool playerWeapon = true;
    // Must be set for recoil to act; defaults to the own object.
    Ref<GameObject> weaponModel;
    // Origin and forward of hitscan rays and of the beam; defaults to the own transform.
    Ref<Transform> raycastStartSpot;
    // Seconds between a computer-driven trigger and the shot.
    float delayBeforeFire = 0;
    // The visible rounds of a launcher, round 1 first.
    Ref<GameObject> EmpetyBullett1, EmpetyBullett2, EmpetyBullett3, EmpetyBullett4, EmpetyBullett5;
    Ref<GameObject> EmpetyBullett6, EmpetyBullett7, EmpetyBullett8, EmpetyBullett9, EmpetyBullett10;
    Ref<GameObject> EmpetyBullett11, EmpetyBullett12, EmpetyBullett13, EmpetyBullett14, EmpetyBullett15;
    Ref<GameObject> EmpetyBullett16, EmpetyBullett17, EmpetyBullett18, EmpetyBullett19, EmpetyBullett20;
    Ref<Transform> firePosition; // not read
    // Rounds waiting in the vehicle's ammunition store, taken at the next frame.
    int AmmoGO = 0;
    // The vehicle's ammunition store.
    Ref<WeaponAmmoStore> CubeTrigger;
    // Carries the tilt-zone flags (getColliderMassWeapon).
    Ref<GameObject> massLine;
    // A gun mounted on a vehicle.
    bool OnTheCar = false;
    // The camera recoil kicks; set on pickup.
    Ref<GameObject> weaponCamera;
    // The vehicle's four visible wheels, tilted while firing.
    std::array<Ref<Transform>, 4> wheels;
    bool right = false;
    bool back = false;
    bool left = false;
    // The ammunition read-out and its caption, found by tag at start.
    Ref<GameObject> AmmoShow;
    Ref<GameObject> AmmoShowText;
    // The soldier's animator while the soldier touches or carries the weapon ("RPG_Reload").
    Ref<Animator> _playerAnimator;

    // ---- projectile and warm-up
    bool warmup = false;
    float maxWarmup = 2;
    bool multiplyForce = true;
    bool multiplyPower = false;
    float powerMultiplier = 1;
    float initialForceMultiplier = 1;
    bool allowCancel = false;
    // Warm-up accumulated, seconds.
    float heat = 0;
    const Template* projectile = nullptr;
    Ref<Transform> projectileSpawnSpot;
    // Rounds come from the template's pool, on every client (off for a projectile that leaves
    // parts of itself behind, as the guided missile's camera rig).
    bool poolProjectiles = true;

    // ---- beam
    bool reflect = true;
    // None: every surface reflects.
    std::shared_ptr<Material> reflectionMaterial;
    int maxReflections = 5;
    std::string beamTypeName = "laser_beam";
    float maxBeamHeat = 1;
    bool infiniteBeam = false;
    std::shared_ptr<Material> beamMaterial;
    Color beamColor = Color::red();
    float startBeamWidth = 0.5f;
    float endBeamWidth = 1;
    float beamHeat = 0;
    bool coolingDown = false;
    // The line object while a beam exists.
    Ref<GameObject> beamGO;
    bool beaming = false;
    float beamPower = 1;

    // ---- power, rate and ammunition
    // Damage of one hitscan ray.
    float power = 80;
    // Push on a hit body = power x this.
    float forceMultiplier = 10;
    float range = 9999;
    // Shots per second.
    float rateOfFire = 10;
    // Seconds between shots.
    float actualROF = 0.1f;
    // Seconds since the last shot; negative while reloading.
    float fireTimer = 0;
    bool infiniteAmmo = false;
    int ammoCapacity = 12;
    int AmmunitionStore = 30;
    int ammoCapacitypickup = 12;
    int AmmunitionStorepickup = 30;
    int shotPerRound = 1;
    int currentAmmo = 12;
    float reloadTime = 2;
    bool showCurrentAmmo = true;
    bool reloadAutomatically = true;
    bool _canRelaod = false;

    // ---- ammunition kinds the gun uses; AmmoM4 alone means "a matching crate is waiting"
    bool AmmoM4 = false;
    bool Ammo_M4 = false;
    bool AmmoM16 = false;
    bool AmmoAKM = false;
    bool AmmoPKT = false;
    bool AmmoRPG = false;
    bool Ammo12_5 = false;
    bool Ammo14_5 = false;
    bool Ammo23 = false;
    bool AmmoRajema = false;
    bool Ammo106 = false;
    bool AmmoBV06 = false;
    bool AmmoRifle = false;
    bool AmmoPastol = false;
    bool AmmoOUM = false;
    bool AmmoKornet = false;

    // ---- accuracy, bursts, recoil
    float accuracy = 80;
    float currentAccuracy = 80;
    float accuracyDropPerShot = 1;
    float accuracyRecoverRate = 0.1f;
    int burstRate = 3;
    float burstPause = 0;
    int burstCounter = 0;
    float burstTimer = 0;
    bool recoil = true;
    float recoilKickBackMin = 0.1f;
    float recoilKickBackMax = 0.3f;
    float recoilRotationMin = 0.1f;
    float recoilRotationMax = 0.25f;
    float recoilRecoveryRate = 0.01f; // not read

    // ---- effects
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

    // ---- bullet holes (looked up at start only)
    bool makeBulletHoles = true;
    BulletHoleSystem bhSystem = BulletHoleSystem::Tag;
    std::vector<std::string> bulletHolePoolNames;
    std::vector<std::string> defaultBulletHolePoolNames;
    std::vector<BulletHoleGroup> bulletHoleGroups;
    std::vector<Ref<BulletHolePool>> defaultBulletHoles;
    std::vector<BulletHoleGroup> bulletHoleExceptions;

    // ---- crosshair and sounds
    bool showCrosshair = true;
    Texture2D crosshairTexture;
    int crosshairLength = 10;
    int crosshairWidth = 4;
    float startingCrosshairSize = 10;
    float currentCrosshairSize = 10;
    std::string fireSound;
    std::string reloadSound;
    std::string dryFireSound;
    bool canFire = true;

    // ---- impact effects by surface: online template names, then offline templates
    std::string metalHitEffect = "BulletImpactMetalEffect";
    std::string sandHitEffect = "BulletImpactSandEffect";
    std::string stoneHitEffect = "BulletImpactStoneEffect";
    std::string waterHitEffect = "BulletImpactWaterContainerEffect";
    std::string GlassHitEffect = "BulletImpactGlassEffect";
    std::string IronHitEffect = "BulletImpactMetalEffect";
    const Template* _metalHitEffect = nullptr;
    const Template* _sandHitEffect = nullptr;
    const Template* _stoneHitEffect = nullptr;
    const Template* _waterHitEffect = nullptr;
    const Template* _GlassHitEffect = nullptr;
    const Template* _IronHitEffect = nullptr;
    bool Offline = true;
    Ref<CarController> Car; // not read
    // How far the wheels move while a mounted gun fires.
    float WheelUpDown = 0;

    // ---- operations (network messages of the same names)
    // One hitscan shot.
    void Fire();
    // One projectile shot.
    void Launch();
    // One frame of beam.
    void Beam();
    // Cools the beam and removes its line.
    void StopBeam();
    // Moves rounds from the reserve into the magazine.
    void Reload();
    // The click of an empty gun.
    void DryFire();
    // Kicks the weapon camera.
    void Recoil();
    // From the weapon's owner to a player who joined late: the magazine and the reserve as the
    // room has them (every client counts the same shots and reloads from then on).
    void Rounds(int magazine, int reserve);
    // On the owner's client: tells the other clients the magazine and the reserve. A weapon
    // whose owner is its own does it when a player joins; one carried or manned is told by its
    // carrier's or seat's client right after that client says who carries or mans it.
    void tellRounds();
    void onPlayerEnteredRoom(const NetPlayer& player) override;

    // The computer-driven trigger, called once per frame by its user; RemoteFire is the same.
    void AIFiring();
    void RemoteFire();
    // Timed sequences AIFiring starts.
    Coroutine DelayFire();
    Coroutine DelayLaunch();
    Coroutine DelayBeam();
    // The visible mesh of a hit object: its own, a descendant's or an ancestor's.
    static MeshRenderer* FindMeshRenderer(GameObject* go);

    // The visible round k (1..20) of a launcher; null outside that range.
    Ref<GameObject>* emptyBullet(int k);

    void awake() override;
    void start() override;
    void update() override;
    void onGUI() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    // The NetworkView on the weapon's own object (null offline content without one).
    NetworkView* view();
    // This client decides for the weapon: offline, no view, or the view is ours.
    bool ownedHere();
    // A network operation runs only when its sender owns the view (direct calls always run).
    bool fromOwner();
    // Offline: runs `fn` here. Online: only the owner sends `op` to every client.
    void request(Name op, void (Weapon::*fn)());
    // Offline a local copy; online the owner's networked copy by the template's name; null for
    // everyone else.
    // `data` goes with a networked creation to every copy (see NetworkView::instantiationData).
    GameObject* spawn(const Template* t, const Vec3& pos, const Quat& rot, const std::vector<Value>& data = {});
    // A shot's effect (flash, impact): as spawn, but from the template's pool.
    GameObject* spawnEffect(const Template* t, const Vec3& pos, const Quat& rot);
    // A launched round: as spawn, from the template's pool unless poolProjectiles is off.
    GameObject* spawnProjectile(const Vec3& pos, const Quat& rot, const std::vector<Value>& data);
    GameObject* spawnNetworked(const std::string& templateName, const Vec3& pos, const Quat& rot,
                               const std::vector<Value>& data = {}, bool pooled = false);
    AudioSource* audio();
    void playOnce(const std::string& clip);

    void readInput();
    void tiltWheels(bool firing);
    void triggerShot(Name op, void (Weapon::*fn)());
    void updateBursts();
    void beamTrigger(bool wantsBeam);
    void stopBeamIfAny();
    void updateCooling();
    void launcherReadout();
    void takeFromStore();
    void crateRefill();
    void findBulletHolePools();
    void applyCaption();
    void impactEffect(const RaycastHit& hit, GameObject& hitObject);
    void muzzleAndShell();
    bool canKick() const;

    Ref<NetworkView> view_;
    std::shared_ptr<Material> beamLineMaterial_; // the material last given to the beam line
    bool reportedNoModel_ = false;
    bool reportedNoStore_ = false;
    // The magazine came from the room ("Rounds"): start does not fill it.
    bool roundsTold_ = false;
    bool reportedNoShellPort_ = false;
};

} // namespace kv
