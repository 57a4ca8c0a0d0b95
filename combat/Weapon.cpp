/*
 * Runs a weapon's frame: ammunition and accuracy, timers, the player's buttons, automatic reload
 * and the beam's stop. Button code never fires directly but goes through request, which calls the
 * action here or sends it to every client, so that each copy runs the same method. Objects made by
 * a shot go through the spawn helpers, which online create them only on the controlling client.
 * fireTimer, burstCounter, canFire and heat together decide when the next shot may leave. The
 * magazine and reserve counts are also sent when a player joins.
 */
#include "combat/Weapon.h"

#include "battle/names.h"
#include "combat/WeaponAmmoStore.h"
#include "combat/getColliderMassWeapon.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"

namespace kv {

namespace {
const Name kFire1(names::input::Fire1);
const Name kCancel(names::input::Cancel);
const Name kReload(names::input::Reload);

// The first object with `tag`, active or not (creation order); null when none.
GameObject* taggedEvenIfHidden(Scene& scene, std::string_view tag) {
    // The scene's own search is tried first; the walk over all objects is the fallback that finds
    // hidden ones.
    if (GameObject* active = scene.findWithTag(tag)) return active;
    for (GameObject* o : scene.objects())
        if (!o->isDestroyed() && o->compareTag(tag)) return o;
    return nullptr;
}
} // namespace

// The network names are tied to the same methods that request calls directly when offline, so both
// routes end in the same code.
void Weapon::describe(Operations<Weapon>& ops) {
    ops.network(names::net::Fire, &Weapon::Fire);
    ops.network(names::net::DryFire, &Weapon::DryFire);
    ops.network(names::net::Reload, &Weapon::Reload);
    ops.network(names::net::Recoil, &Weapon::Recoil);
    ops.network(names::net::Launch, &Weapon::Launch);
    ops.network(names::net::Beam, &Weapon::Beam);
    ops.network(names::net::StopBeam, &Weapon::StopBeam);
    ops.network(names::net::Rounds, &Weapon::Rounds);
    ops.message("AIFiring", &Weapon::AIFiring);
    ops.message("RemoteFire", &Weapon::RemoteFire);
    ops.message("DelayFire", &Weapon::DelayFire);
    ops.message("DelayLaunch", &Weapon::DelayLaunch);
    ops.message("DelayBeam", &Weapon::DelayBeam);
}

Weapon::Weapon() = default;

// Rounds are numbered from 1 to 20, so k = 1 gives the first table entry, and 0 or 21 gives null.
// The result points at the field itself, so a caller can also change the handle.
Ref<GameObject>* Weapon::emptyBullet(int k) {
    static constexpr Ref<GameObject> Weapon::*rounds[20] = {
        &Weapon::EmpetyBullett1,  &Weapon::EmpetyBullett2,  &Weapon::EmpetyBullett3,  &Weapon::EmpetyBullett4,
        &Weapon::EmpetyBullett5,  &Weapon::EmpetyBullett6,  &Weapon::EmpetyBullett7,  &Weapon::EmpetyBullett8,
        &Weapon::EmpetyBullett9,  &Weapon::EmpetyBullett10, &Weapon::EmpetyBullett11, &Weapon::EmpetyBullett12,
        &Weapon::EmpetyBullett13, &Weapon::EmpetyBullett14, &Weapon::EmpetyBullett15, &Weapon::EmpetyBullett16,
        &Weapon::EmpetyBullett17, &Weapon::EmpetyBullett18, &Weapon::EmpetyBullett19, &Weapon::EmpetyBullett20,
    };
    if (k < 1 || k > 20) return nullptr;
    return &(this->*rounds[k - 1]);
}

// ---- lifecycle

void Weapon::awake() {
    names::readOffline(Offline);
    // Every client with this weapon pools what it makes, so that the copies other clients'
    // shots create here come from the pools too.
    Scene& s = scene();
    auto pool = [&s](const Template* t) {
        if (t) s.usePool(*t);
    };
    // spawnProjectile tests the same flag, so projectiles are pooled here exactly when they are
    // later taken from a pool.
    if (poolProjectiles) pool(projectile);
    pool(shell);
    for (const Template* t : muzzleEffects) pool(t);
    for (const Template* t : hitEffects) pool(t);
    for (const Template* t : {_metalHitEffect, _sandHitEffect, _stoneHitEffect, _waterHitEffect, _GlassHitEffect,
                              _IronHitEffect})
        pool(t);
}

void Weapon::start() {
    // The battle screen hides the read-out until a weapon is taken up, so it is looked for
    // among hidden objects too.
    AmmoShow = taggedEvenIfHidden(scene(), names::tag::AmmoShow);
    AmmoShowText = taggedEvenIfHidden(scene(), names::tag::AmmoShowText);

    currentCrosshairSize = startingCrosshairSize;
    fireTimer = 0;
    // The owner's counts can arrive through Rounds before start runs; a full magazine must not
    // overwrite them.
    if (!roundsTold_) currentAmmo = ammoCapacity;
    // Turns shots per second into seconds between shots: a rate of 10 gives 0.1. A rate of zero
    // would divide by zero, so it gets 0.01.
    actualROF = rateOfFire != 0 ? 1.0f / rateOfFire : 0.01f;

    if (!getComponent<AudioSource>()) gameObject().addComponent<AudioSource>()->playOnAwake = false;
    // Spots left unset fall back to the weapon's own transform, so later code has a place to use.
    if (!raycastStartSpot) raycastStartSpot = &transform();
    if (!muzzleEffectsPosition) muzzleEffectsPosition = &transform();
    if (!projectileSpawnSpot) projectileSpawnSpot = &transform();
    if (!weaponModel) weaponModel = &gameObject();
    // An unset crosshair texture is the empty 0 x 0 texture already.

    findBulletHolePools();
    applyCaption();
}

void Weapon::update() {
    const float dt = Time::deltaTime();
    if (AmmoM4) crateRefill();
    // For the models in the switch below, AmmoGO is the store's count as copied in an earlier
    // frame.
    if (AmmoGO > 0) takeFromStore();
    // Closes part of the gap each frame: from 60 toward 80 with a factor of 0.1 gives 62.
    currentAccuracy = Mathf::lerp(currentAccuracy, accuracy, accuracyRecoverRate * dt);
    launcherReadout();
    switch (Model) {
    case WeaponModel::I25:
    case WeaponModel::I45:
    case WeaponModel::Z23:
    case WeaponModel::Rajema:
    case WeaponModel::IO6:
    case WeaponModel::BV06:
    case WeaponModel::Kornet:
        if (WeaponAmmoStore* store = CubeTrigger.get()) AmmoGO = store->AmmoGO;
        break;
    default: break;
    }
    // The crosshair widens with lost accuracy: 80 at rest and 60 now adds 16 to the starting size.
    currentCrosshairSize = startingCrosshairSize + (accuracy - currentAccuracy) * 0.8f;
    // Advanced before the input is read, so a shot that becomes due in this frame can leave in it.
    fireTimer += dt;

    // A copy of another player's weapon never reads this client's buttons.
    if (playerWeapon && ownedHere()) readInput();

    // This runs on other players' copies too; request drops it there. Below 1 also covers a
    // magazine that has gone negative.
    if (reloadAutomatically && currentAmmo < 1 && AmmunitionStore != 0) request(names::net::Reload, &Weapon::Reload);
    if (type == WeaponType::Beam && !beaming) stopBeamIfAny();
    // Cleared at the end of each frame, so the beam counts as held only if it is marked again
    // before the next check.
    beaming = false;
}

// ---- input

void Weapon::readInput() {
    const bool mountedKind = Ammo14_5 || Ammo12_5 || Ammo23 || AmmoBV06 || AmmoRajema || Ammo106 || AmmoKornet;
    // Also called when not firing, which puts the wheels back as soon as the button is up or the
    // magazine is empty.
    if (OnTheCar && mountedKind) tiltWheels(OnScreenInput::getButton(kFire1) && currentAmmo > 0 && fireTimer > 0);

    if (type == WeaponType::Raycast) triggerShot(names::net::Fire, &Weapon::Fire);
    if (type == WeaponType::Projectile || type == WeaponType::Rajema || type == WeaponType::BV06)
        triggerShot(names::net::Launch, &Weapon::Launch);
    updateBursts();
    if (type == WeaponType::Beam) {
        beamTrigger(OnScreenInput::getButton(kFire1));
        updateCooling();
    }
    if (OnScreenInput::getButtonDown(kReload)) request(names::net::Reload, &Weapon::Reload);
    // Comes after triggerShot, so a shot fired on release is still judged by the old canFire, and
    // a renewed permission counts from the next frame.
    if (OnScreenInput::getButtonUp(kFire1)) canFire = true;
}

void Weapon::triggerShot(Name op, void (Weapon::*fn)()) {
    // The interval must have passed, the burst must have shots left and canFire must be set. This
    // holds for charging as well: no heat builds up while one of them fails.
    if (!(fireTimer >= actualROF && burstCounter < burstRate && canFire)) return;
    if (OnScreenInput::getButton(kFire1)) {
        if (warmup) {
            // The limit is tested before adding, so heat may end up to one frame above it: with a
            // maximum of 2, 1.99 plus 0.02 gives 2.01.
            if (heat < maxWarmup) heat += Time::deltaTime();
        } else {
            request(op, fn);
        }
    }
    // A warm-up weapon fires on release, not while held. If cancelling is allowed and the cancel
    // button is down at that moment, the charge is dropped and no shot leaves.
    if (warmup && OnScreenInput::getButtonUp(kFire1)) {
        if (allowCancel && OnScreenInput::getButton(kCancel)) heat = 0;
        else request(op, fn);
    }
}

// A full burst blocks triggerShot until the pause is over: with burstRate 3 and burstPause 0.5,
// the third counted shot starts a half-second wait, then the count returns to 0.
void Weapon::updateBursts() {
    if (burstCounter < burstRate) return;
    burstTimer += Time::deltaTime();
    if (burstTimer >= burstPause) {
        burstCounter = 0;
        burstTimer = 0;
    }
}

void Weapon::beamTrigger(bool wantsBeam) {
    // The heat test and the cooling lock both end the beam even while the button is held.
    if (wantsBeam && beamHeat <= maxBeamHeat && !coolingDown) request(names::net::Beam, &Weapon::Beam);
    else stopBeamIfAny();
}

void Weapon::stopBeamIfAny() {
    // Online an idle beam weapon would send "StopBeam" every frame; once the line is gone and
    // the heat is out there is nothing left for any copy to stop.
    if (!Offline && !beamGO && beamHeat <= 0) return;
    request(names::net::StopBeam, &Weapon::StopBeam);
}

void Weapon::updateCooling() {
    // Two thresholds keep the beam from flickering at the limit: with a maximum of 2 it locks at 2
    // and unlocks at 1, and in between the flag keeps its value. It runs after beamTrigger, so a
    // new lock acts on the next frame.
    if (beamHeat >= maxBeamHeat) coolingDown = true;
    else if (beamHeat <= maxBeamHeat * 0.5f) coolingDown = false;
}

void Weapon::tiltWheels(bool firing) {
    if (!firing) {
        for (auto& w : wheels)
            if (Transform* t = w.get()) t->setLocalPosition(Vec3::zero());
        return;
    }
    // Without a mass line or its component, the three flags keep their last values.
    if (GameObject* line = massLine.get())
        if (auto* zones = line->getComponent<getColliderMassWeapon>()) {
            right = zones->massRight;
            left = zones->massLeft;
            back = zones->massCenter;
        }
    const float W = WheelUpDown;
    std::array<float, 4> y{};
    bool any = false;
    // Later lines override earlier ones, so back wins over right and right over left. With W =
    // 0.1, left alone gives -0.1, 0.1, -0.1, 0.1 in wheel order.
    if (left) y = {-W, W, -W, W}, any = true;
    if (right) y = {W, -W, W, -W}, any = true;
    if (back) y = {-W, -W, W, W}, any = true;
    // With no side set the wheels stay as they are; only the call with firing false returns them
    // to zero.
    if (!any) return;
    for (std::size_t i = 0; i < wheels.size(); ++i)
        if (Transform* t = wheels[i].get()) t->setLocalPosition(Vec3(0, y[i], 0));
}

// ---- a player who joins late

void Weapon::onPlayerEnteredRoom(const NetPlayer& player) {
    NetworkView* v = view();
    // A client's own arrival gives it nothing to tell; tellRounds then checks that this client
    // controls the weapon.
    if (player.isLocal || !v || v->ownerIsBorrowed()) return;
    tellRounds();
}

void Weapon::tellRounds() {
    NetworkView* v = Offline ? nullptr : view();
    if (!v || !v->isMine() || !RoomClient::of(world()).inRoom()) return;
    // This goes to all others, not only to the joiner, so clients already in the room have their
    // counts set again as well.
    v->rpc(names::net::Rounds, RpcTarget::Others, {Value(currentAmmo), Value(AmmunitionStore)});
}

void Weapon::Rounds(int magazine, int reserve) {
    if (!fromOwner()) {
        Log::once(LogLevel::Warning, "weapon-rounds-forged",
                  "\"Rounds\" for '" + gameObject().name() + "' from a client that does not control it; ignored");
        return;
    }
    // An AI gun's magazine may run below 0; nothing real holds a million rounds.
    constexpr int kMostRounds = 1000000;
    // Both numbers are checked before either is stored, so a bad message never leaves a
    // half-changed pair. The limits themselves are accepted.
    if (magazine < -kMostRounds || magazine > kMostRounds || reserve < -kMostRounds || reserve > kMostRounds) {
        Log::once(LogLevel::Warning, "weapon-rounds-bad",
                  "\"Rounds\" for '" + gameObject().name() + "' out of range; ignored");
        return;
    }
    currentAmmo = magazine;
    AmmunitionStore = reserve;
    // Tells a start that has not run yet to keep these counts.
    roundsTold_ = true;
}

// ---- networking helpers

NetworkView* Weapon::view() {
    // The lookup is kept once it succeeds and tried again while the handle is empty.
    if (!view_) view_ = getComponent<NetworkView>();
    return view_.get();
}

bool Weapon::ownedHere() {
    if (Offline) return true;
    NetworkView* v = view();
    // A weapon without a view has no other controller, so it counts as owned here.
    return !v || v->isMine();
}

bool Weapon::fromOwner() {
    // Not tied to the Offline flag: a copy in a room must never act on a stranger's message.
    NetworkView* v = view();
    return !v || v->senderIsOwner();
}

// Offline or without a view the action runs at once. Online only the controlling client sends it,
// and calls on other copies do nothing, which update relies on for its automatic reload and beam
// stop.
void Weapon::request(Name op, void (Weapon::*fn)()) {
    NetworkView* v = Offline ? nullptr : view();
    if (!v) {
        (this->*fn)();
        return;
    }
    if (!v->isMine()) return;
    v->rpc(op, RpcTarget::All);
}

GameObject* Weapon::spawn(const Template* t, const Vec3& pos, const Quat& rot, const std::vector<Value>& data) {
    if (!t) return nullptr;
    // The data values are used only online; the offline copy is made without them, so a caller
    // must set up such an object itself.
    if (Offline) return scene().instantiate(*t, pos, rot);
    return spawnNetworked(t->name, pos, rot, data);
}

GameObject* Weapon::spawnEffect(const Template* t, const Vec3& pos, const Quat& rot) {
    if (!t) return nullptr;
    if (Offline) return scene().instantiatePooled(*t, pos, rot);
    // The empty list means no creation data, and the last argument asks for a pooled copy,
    // matching the offline branch.
    return spawnNetworked(t->name, pos, rot, {}, true);
}

GameObject* Weapon::spawnProjectile(const Vec3& pos, const Quat& rot, const std::vector<Value>& data) {
    if (!projectile) return nullptr;
    if (Offline) return poolProjectiles ? scene().instantiatePooled(*projectile, pos, rot) : scene().instantiate(*projectile, pos, rot);
    return spawnNetworked(projectile->name, pos, rot, data, poolProjectiles);
}

GameObject* Weapon::spawnNetworked(const std::string& templateName, const Vec3& pos, const Quat& rot,
                                   const std::vector<Value>& data, bool pooled) {
    // Other clients also run the shot, so without this test each of them would create its own
    // networked object.
    if (!ownedHere()) return nullptr;
    // Online a template travels by name, so an unknown name stops here, with one warning per name.
    if (!Templates::find(templateName)) {
        Log::once(LogLevel::Warning, "weapon-effect:" + templateName,
                  "Weapon '" + gameObject().name() + "': no template named '" + templateName + "' to spawn");
        return nullptr;
    }
    RoomClient& room = RoomClient::of(world());
    return pooled ? room.instantiatePooled(templateName, pos, rot, data) : room.instantiate(templateName, pos, rot, data);
}

AudioSource* Weapon::audio() { return getComponent<AudioSource>(); }

void Weapon::playOnce(const std::string& clip) {
    // An empty name means there is no sound to play. The source is tested as well, because start
    // is what adds a missing one.
    if (clip.empty()) return;
    if (AudioSource* src = audio()) src->playOneShot(clip);
}

} // namespace kv
