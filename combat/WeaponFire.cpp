// Hitscan shots, the dry-fire click, reloading and recoil.

#include <algorithm>
#include <string>

#include "battle/names.h"
#include "combat/Hitscan.h"
#include "combat/Magazine.h"
#include "combat/ImpactTable.h"
#include "combat/Weapon.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

namespace {
// These names are built once for the file, so a shot does not construct them again for each ray.
const Name kChangeHealth(names::msg::ChangeHealth);
const Name kChangeHealthCarEnemy(names::msg::ChangeHealthCarEnemy);
const Name kOnWeaponsReload(names::msg::OnWeaponsReload);
const Name kRpgReload(names::anim::RPG_Reload);
constexpr const char* kNoWeaponModel =
    "Weapon Model is null.  Make sure to set the Weapon Model field in the inspector.";
} // namespace

// Timer, burst count and the Semi lock change before the ammunition check, so a pull on an empty
// magazine counts as a shot for all three and then only clicks. A loaded shot casts its rays
// first, then runs recoil, muzzle effects and sound once, however many rays there were.
void Weapon::Fire() {
    if (!fromOwner()) return;
    fireTimer = 0;
    ++burstCounter;
    if (auto_ == Auto::Semi) canFire = false;
    if (currentAmmo <= 0) {
        request(names::net::DryFire, &Weapon::DryFire);
        return;
    }
    // One unit of ammunition pays for the whole loop below: with shotPerRound 8, currentAmmo goes
    // from 12 to 11 while eight rays are cast.
    if (!infiniteAmmo) --currentAmmo;

    Transform& spot = raycastStartSpot ? *raycastStartSpot : transform();
    for (int i = 0; i < shotPerRound; ++i) {
        const Vec3 direction = combat::spreadRound(spot.forward(), currentAccuracy, accuracyDropPerShot);
        RaycastHit hit;
        GameObject* hitObject = combat::castRound(spot.position(), direction, range, hit);
        // A miss skips only this ray; the remaining rays and the effects after the loop still run.
        if (!hitObject) continue;
        // Damage travels as a negative health change, so power 20 sends -20. Both message names go
        // out for each hit, without asking what kind of object was struck.
        sendMessageUpwards(*hitObject, kChangeHealth, -power);
        sendMessageUpwards(*hitObject, kChangeHealthCarEnemy, -power);
        impactEffect(hit, *hitObject);
        if (makeHitEffects)
            for (const Template* t : hitEffects) spawnEffect(t, hit.point, combat::onSurface(hit.normal));
        // Normalizing makes the push depend on power and forceMultiplier alone: 20 and 10 give a
        // force of 200 along the ray, whatever the length of direction.
        if (Rigidbody* body = hit.rigidbody()) body->addForce(direction.normalized() * (power * forceMultiplier));
    }

    if (recoil) request(names::net::Recoil, &Weapon::Recoil);
    muzzleAndShell();
    playOnce(fireSound);
}

// Chooses at most one mark from the collider's material name and its trigger flag. Offline the
// choice is a template taken from the pool; online it is a name passed to spawnNetworked. An
// unmatched surface leaves effect null, and no mark is made.
void Weapon::impactEffect(const RaycastHit& hit, GameObject& hitObject) {
    const Collider* collider = hit.collider.get();
    // The material name is read only once a material is known to exist; a collider without one
    // gets no mark.
    if (!collider || !collider->material()) return;
    const std::string& material = collider->materialName();
    const Quat facing = Quat::lookRotation(hit.normal);
    GameObject* effect = nullptr;
    if (Offline) {
        const Template* t = nullptr;
        switch (ImpactTable::offline(material, collider->isTrigger())) {
        case ImpactSurface::Metal: t = _metalHitEffect; break;
        case ImpactSurface::Sand: t = _sandHitEffect; break;
        case ImpactSurface::Stone: t = _stoneHitEffect; break;
        case ImpactSurface::Glass: t = _GlassHitEffect; break;
        case ImpactSurface::Iron: t = _IronHitEffect; break;
        case ImpactSurface::Water: t = _waterHitEffect; break;
        case ImpactSurface::None: break;
        }
        if (t) effect = scene().instantiatePooled(*t, hit.point, facing);
    } else {
        const std::string* name = nullptr;
        switch (ImpactTable::online(material, collider->isTrigger())) {
        case ImpactSurface::Metal: name = &metalHitEffect; break;
        case ImpactSurface::Sand: name = &sandHitEffect; break;
        case ImpactSurface::Stone: name = &stoneHitEffect; break;
        case ImpactSurface::Glass: name = &GlassHitEffect; break;
        case ImpactSurface::Iron: name = &IronHitEffect; break;
        case ImpactSurface::Water: name = &waterHitEffect; break;
        case ImpactSurface::None: break;
        }
        if (name) effect = spawnNetworked(*name, hit.point, facing);
    }
    // Parenting makes the mark follow the object it struck when that object moves.
    if (effect) effect->transform().setParent(&hitObject.transform(), true);
}

// Shared by Fire and Launch. The flash comes first because the shell part can return early.
void Weapon::muzzleAndShell() {
    if (makeMuzzleEffects && !muzzleEffects.empty()) {
        // The emptiness check above ensures that there is at least one entry to draw.
        const Template* flash = muzzleEffects[static_cast<std::size_t>(Random::range(0, static_cast<int>(muzzleEffects.size())))];
        Transform& at = muzzleEffectsPosition ? *muzzleEffectsPosition : transform();
        spawnEffect(flash, at.position(), at.rotation());
    }
    if (spitShells && shell) {
        Transform* at = shellSpitPosition.get();
        if (!at) {
            // The flag limits the warning to one per weapon; later shots skip the shell silently.
            if (!reportedNoShellPort_)
                Log::warning("Weapon '" + gameObject().name() + "' spits shells but has no shell spit position");
            reportedNoShellPort_ = true;
            return;
        }
        GameObject* made = spawnEffect(shell, at->position(), at->rotation());
        const float r = shellTorqueRandom;
        // The random part only adds to the push, while the torques vary both ways. A force of 5
        // with a random part of 2 gives 5 to 7; a torque of 1 with shellTorqueRandom 0.5 gives 0.5
        // to 1.5.
        const Vec3 push(shellSpitForce + Random::range(0.0f, shellForceRandom), 0, 0);
        const float tx = shellSpitTorqueX + Random::range(-r, r);
        const float ty = shellSpitTorqueY + Random::range(-r, r);
        // A shell that was not made, or has no Rigidbody, gets no push.
        if (Rigidbody* body = made ? made->getComponent<Rigidbody>() : nullptr) {
            // A case from the pool leaves the port at rest, as a new one does.
            body->setVelocity(Vec3::zero());
            body->setAngularVelocity(Vec3::zero());
            body->addRelativeForce(push, ForceMode::Impulse);
            body->addRelativeTorque(Vec3(tx, ty, 0), ForceMode::Impulse);
        }
    }
}

// Fire reaches this through request, so the owner check is made again here.
void Weapon::DryFire() {
    if (!fromOwner()) return;
    playOnce(dryFireSound);
}

// combat::reload has to come first, because the RPG steps test the count it leaves. With
// reloadTime 2 the timer restarts at -2, where a shot leaves it at 0. The sound and the message
// follow even if no ammunition moved.
void Weapon::Reload() {
    if (!fromOwner()) return;
    combat::reload(currentAmmo, AmmunitionStore, ammoCapacity);
    // Firing waits out the reload even when nothing moved.
    fireTimer = -reloadTime;

    if (Model == WeaponModel::RPG) {
        // Launch hides this round; it reappears as soon as the launcher is loaded.
        if (currentAmmo > 0)
            if (GameObject* round = EmpetyBullett1.get()) round->setActive(true);
        // Launch sets _canRelaod and this branch clears it, so repeated reloads without a launch
        // between them do not set the animation flag again.
        if (_canRelaod && AmmunitionStore >= 0 && currentAmmo == 1) {
            Log::info(std::to_string(AmmunitionStore));
            if (Animator* a = _playerAnimator.get()) a->setBool(kRpgReload, true);
            _canRelaod = false;
        }
    }
    playOnce(reloadSound);
    sendMessageUpwards(gameObject(), kOnWeaponsReload);
}

// One set flag is enough; with none set, Recoil leaves the camera where it is.
bool Weapon::canKick() const {
    return AmmoOUM || AmmoM16 || AmmoM4 || Ammo_M4 || AmmoPastol || AmmoPKT || AmmoRPG || AmmoRifle || AmmoAKM;
}

void Weapon::Recoil() {
    if (!fromOwner()) return;
    // Without a weapon camera there is nothing to kick, whoever holds the weapon.
    GameObject* camera = weaponCamera.get();
    if (!camera) return;
    if (!weaponModel) {
        if (!reportedNoModel_) Log::warning(kNoWeaponModel);
        reportedNoModel_ = true;
        return;
    }
    // Both values are drawn before canKick is asked, so random numbers are used up even when no
    // kick follows.
    const float k = Random::range(recoilKickBackMin, recoilKickBackMax);
    const float r = Random::range(recoilRotationMin, recoilRotationMax);
    if (!canKick()) return;
    Transform& t = camera->transform();
    // Moving down, turning and moving back up swings the camera about a point k below it. The last
    // step follows the turned axis, so it does not undo the first: k = 0.2 and a turn of 10
    // degrees leave the camera about 0.035 towards its former minus z and 0.003 lower.
    t.translate(Vec3(0, -k, 0), Space::Self);
    t.rotate(Vec3(-r, 0, 0), Space::Self);
    t.translate(Vec3(0, k, 0), Space::Self);
}

} // namespace kv
