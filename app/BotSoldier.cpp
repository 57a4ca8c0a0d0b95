#include "app/BotSoldier.h"
#include "app/BotControls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/names.h"
#include "combat/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputChannel.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/Button.h"
#include "pickup/HaveWeapon.h"
#include "pickup/weaponPick.h"
#include "soldier/ThirdPersonUserControl.h"

namespace kv::app {

namespace {

// How often the bot looks again for weapons and the line of fire, seconds.
constexpr double kWeaponSearchEvery = 1.0;
constexpr double kSightEvery = 0.2;
// Refilling at a crate: the bot stands off this far, backs in to this distance and waits this
// long for the rounds, facing the crate.
constexpr float kStandOff = 2.2f;
constexpr float kBackInTo = 0.6f;
constexpr double kWaitOnCrate = 1.5;
// How far the bot steps aside when something stands between it and the enemy, metres.
constexpr float kFlankStep = 6.0f;
// Largest look change asked in one frame, degrees.
constexpr float kMaxLookPerFrame = 8.0f;

// The crate tag whose crates refill a carried weapon of this model.
const char* crateTagFor(WeaponModel m) {
    switch (m) {
    case WeaponModel::M4: return "AmmoM4";
    case WeaponModel::M16: return "AmmoM16";
    case WeaponModel::AKM: return "AmmoAKM";
    case WeaponModel::PKT: return "AmmoPKT";
    case WeaponModel::RPG: return "AmmoRPG";
    case WeaponModel::OUM: return "AmmoOUM";
    default: return nullptr;
    }
}

float elevation(const Vec3& v) {
    return std::atan2(v.y, flat(v).magnitude()) * Mathf::Rad2Deg;
}

// Rifles first, then other guns that fire rays, then the rest (launchers).
int preference(const Weapon* w) {
    if (!w) return 3;
    if (w->type == WeaponType::Raycast && w->auto_ == Auto::Full) return 0;
    if (w->type == WeaponType::Raycast) return 1;
    return 2;
}

} // namespace

const char* BotSoldier::name(Activity a) {
    switch (a) {
    case Activity::Waiting: return "waiting";
    case Activity::Arming: return "arming";
    case Activity::Hunting: return "hunting";
    case Activity::Fighting: return "fighting";
    case Activity::Reloading: return "reloading";
    case Activity::Resupplying: return "resupplying";
    case Activity::Idle: return "idle";
    case Activity::TakingCover: return "taking cover";
    case Activity::Healing: return "healing";
    }
    return "?";
}

void BotSoldier::reset() {
    soldier_ = nullptr;
    control_ = nullptr;
    carried_ = nullptr;
    walker_ = BotWalker{};
    pickTarget_ = nullptr;
    nextWeaponSearch_ = 0;
    pickTappedAt_ = -1;
    enemy_ = nullptr;
    engaged_ = false;
    clearShot_ = false;
    flanking_ = false;
    fireHeld_ = false;
    pauseUntil_ = 0;
    crate_ = nullptr;
    refill_ = Refill::Approach;
    refillTries_ = 0;
    covering_ = false;
    coverSince_ = -1;
    coverAgainAt_ = 0;
    healing_ = false;
    healPoint_ = nullptr;
    healSince_ = -1;
    healAgainAt_ = 0;
    lastHealth_ = -1;
}

bool BotSoldier::findSoldier(Scene& s) {
    if (soldier_ && !soldier_->isDestroyed()) return true;
    GameObject* found = s.findWithTag(names::tag::Player);
    if (!found) return false;
    soldier_ = found;
    control_ = found->getComponent<ThirdPersonUserControl>();
    carried_ = found->getComponent<HaveWeapon>();
    return control_ && carried_;
}

void BotSoldier::beforeFrame(World& w) {
    Scene& s = w.scene();
    InputChannel& pad = w.system<InputSystem>().onScreen();
    if (&s != scene_) {
        scene_ = &s;
        reset();
        pad.releaseAll();
    }
    const double now = w.time().unscaledTime;
    ThirdPersonUserControl* control = findSoldier(s) ? control_.get() : nullptr;
    if (!control || control->deathStarted() || !control->canPlay) {
        if (activity_ != Activity::Waiting) pad.releaseAll();
        activity_ = Activity::Waiting;
        fireHeld_ = false;
        return;
    }
    // Wounded, it heals first, armed or not.
    countHealing(control->currentHealth);
    if (heal(s, pad, control->currentHealth, now)) {
        holdFire(pad, false);
        return;
    }
    Weapon* gun = heldWeapon();
    if (!gun) {
        holdFire(pad, false);
        arm(s, pad, now);
        return;
    }
    pickTarget_ = nullptr;
    if (takeCover(s, pad, control->currentHealth, now)) return;
    if (resupply(s, pad, *gun, now)) return;
    fight(s, pad, *gun, now);
}

Weapon* BotSoldier::heldWeapon() const {
    HaveWeapon* hw = carried_.get();
    Transform* hand = hw ? hw->Hand.get() : nullptr;
    if (!hand) return nullptr;
    for (int i = 0; i < hand->childCount(); ++i)
        if (Weapon* w = hand->getChild(i)->gameObject().getComponent<Weapon>(); w && w->enabled()) return w;
    return nullptr;
}

// ---- arming

weaponPick* BotSoldier::chooseLyingWeapon(Scene& s, const Vec3& from) {
    weaponPick* best = nullptr;
    int bestRank = std::numeric_limits<int>::max();
    float bestDistance = std::numeric_limits<float>::max();
    for (weaponPick* p : s.findObjectsOfType<weaponPick>()) {
        GameObject& item = p->M4 ? *p->M4 : p->gameObject();
        if (p->holder() || item.transform().parent()) continue; // carried by someone
        const int rank = preference(item.getComponent<Weapon>());
        const float d = Vec3::distance(flat(item.transform().position()), flat(from));
        if (rank < bestRank || (rank == bestRank && d < bestDistance)) {
            best = p;
            bestRank = rank;
            bestDistance = d;
        }
    }
    return best;
}

void BotSoldier::arm(Scene& s, InputChannel& pad, double now) {
    activity_ = Activity::Arming;
    Transform& me = soldier_->transform();
    weaponPick* target = pickTarget_.get();
    if (target && (target->holder() || (target->M4 && target->M4->transform().parent()))) target = nullptr;
    if (!target && now >= nextWeaponSearch_) {
        nextWeaponSearch_ = now + kWeaponSearchEvery;
        target = chooseLyingWeapon(s, me.position());
        pickTarget_ = target;
    }
    if (!target) {
        stand(pad);
        activity_ = Activity::Idle;
        return;
    }
    // Its pick button shows on the screen while the soldier stands at it: tap it.
    if (GameObject* b = target->PickButtonPrefab.get()) {
        Button* button = b->getComponent<Button>();
        const bool shown = b->activeInHierarchy() && b->transform().isChildOf(me);
        if (button && shown && button->canBeOperated() && now - pickTappedAt_ > 0.5) {
            stand(pad);
            if (button->click()) pickTappedAt_ = now;
            return;
        }
    }
    GameObject& item = target->M4 ? *target->M4 : target->gameObject();
    walk(pad, item.transform().position(), &item, 0.3f, now);
}

// ---- ammunition

bool BotSoldier::resupply(Scene& s, InputChannel& pad, Weapon& gun, double now) {
    const int rounds = gun.currentAmmo + gun.AmmunitionStore;
    const float full = static_cast<float>(gun.ammoCapacitypickup + gun.AmmunitionStorepickup);
    const bool low = static_cast<float>(rounds) <= resupplyMagazines * static_cast<float>(std::max(1, gun.ammoCapacity)) ||
                     (topUpShare > 0 && static_cast<float>(rounds) <= topUpShare * full) ||
                     (topUpBetweenFights && static_cast<float>(rounds) < full &&
                      !nearestEnemy(s, soldier_->transform().position()));
    if (!low) {
        crate_ = nullptr;
        return false;
    }
    // A crate fills a reserve that is short only: with the reserve full, the magazine takes its
    // rounds from it first.
    if (gun.AmmunitionStore >= gun.AmmunitionStorepickup) {
        if (gun.fireTimer >= 0 && !fireHeld_ && now - reloadAskedAt_ > 1.0) {
            pad.tap(controls::Reload);
            reloadAskedAt_ = now;
        }
        crate_ = nullptr;
        return false;
    }
    const char* tag = crateTagFor(gun.Model);
    if (!tag) return false;
    Transform& me = soldier_->transform();
    GameObject* crate = crate_.get();
    if (crate && (crate->isDestroyed() || crate->transform().parent())) crate = nullptr;
    if (!crate) {
        float best = std::numeric_limits<float>::max();
        for (GameObject* c : s.findAllWithTag(tag)) {
            if (c->transform().parent()) continue; // carried
            const float d = Vec3::distance(flat(c->transform().position()), flat(me.position()));
            if (d < best) {
                best = d;
                crate = c;
            }
        }
        crate_ = crate;
        refillTries_ = 0;
        startRefill(crate, now);
    }
    // Without a crate of its kind the bot fights on with what it has.
    if (!crate) return false;
    activity_ = Activity::Resupplying;
    holdFire(pad, false);
    engaged_ = false;

    // The crate's volume stops a soldier walking at it before the weapon in his hands reaches
    // it, so he comes up backwards and turns round at the crate: the weapon then touches it,
    // and the crate fills it.
    const Vec3 at = crate->transform().position();
    switch (refill_) {
    case Refill::Approach:
        if (walk(pad, at + refillAway_ * kStandOff, crate, 0.35f, now)) {
            refill_ = Refill::TurnAway;
            refillSince_ = now;
        }
        break;
    case Refill::TurnAway:
        stand(pad);
        if (walker_.face(pad, me, me.position() + refillAway_) || now - refillSince_ > 3.0) {
            refill_ = Refill::BackIn;
            refillSince_ = now;
            refillFrom_ = me.position();
        }
        break;
    case Refill::BackIn: {
        pad.setAxis(controls::Vertical, -1);
        pad.setAxis(controls::Horizontal, 0);
        pad.release(controls::Sprint);
        const float d = Vec3::distance(flat(me.position()), flat(at));
        // Against the crate: it stops the body, so the way back no longer shortens.
        const bool pressed = now - refillSince_ > 0.4 && Vec3::distance(flat(me.position()), flat(refillFrom_)) < 0.02f;
        refillFrom_ = me.position();
        if (d <= kBackInTo || pressed || now - refillSince_ > 4.0) {
            pad.setAxis(controls::Vertical, 0);
            refill_ = Refill::Face;
            refillSince_ = now;
        }
        break;
    }
    case Refill::Face:
        walker_.face(pad, me, at);
        pad.setAxis(controls::Vertical, 0);
        // No refill after a while: try from another side.
        if (now - refillSince_ > kWaitOnCrate) {
            ++refillTries_;
            startRefill(crate, now);
        }
        break;
    }
    return true;
}

void BotSoldier::startRefill(GameObject* crate, double now) {
    refill_ = Refill::Approach;
    refillSince_ = now;
    if (!crate) return;
    // The side to come from: toward the soldier first, then round the crate, wherever the way
    // back to it is free of other things.
    const Vec3 at = crate->transform().position();
    Vec3 toMe = flat(soldier_->transform().position() - at);
    toMe = toMe.sqrMagnitude() > 1e-4f ? toMe.normalized() : Vec3::back();
    const Vec3 right = Vec3::cross(Vec3::up(), toMe);
    const Vec3 sides[4] = {toMe, right, -toMe, -right};
    for (int k = 0; k < 4; ++k) {
        const Vec3 side = sides[(k + refillTries_) % 4];
        if (!walker_.blocked(*soldier_, at + side * kStandOff, at, crate, nullptr)) {
            refillAway_ = side;
            return;
        }
    }
    refillAway_ = sides[refillTries_ % 4];
}

// ---- fighting

GameObject* BotSoldier::nearestEnemy(Scene& s, const Vec3& from) const {
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (GameObject* marker : s.findAllWithTag(names::tag::EnemyCarL)) {
        GameObject& enemy = rootOf(*marker);
        if (&enemy == marker || enemy.isDestroyed()) continue;
        const float d = Vec3::distance(flat(enemy.transform().position()), flat(from));
        if (d < bestDistance) {
            bestDistance = d;
            best = &enemy;
        }
    }
    return best;
}

void BotSoldier::fight(Scene& s, InputChannel& pad, Weapon& gun, double now) {
    Transform& me = soldier_->transform();
    GameObject* enemy = enemy_.get();
    if (!enemy || enemy->isDestroyed()) {
        enemy = nearestEnemy(s, me.position());
        enemy_ = enemy;
        engaged_ = false;
        clearShot_ = false;
        flanking_ = false;
    }
    if (!enemy) {
        holdFire(pad, false);
        stand(pad);
        activity_ = Activity::Idle;
        return;
    }
    Transform* spot = gun.raycastStartSpot ? gun.raycastStartSpot.get() : &gun.transform();
    Vec3 aimPoint = enemy->transform().position();
    if (auto* box = enemy->getComponent<Collider>()) aimPoint = box->bounds().center;
    const float distance = Vec3::distance(flat(aimPoint), flat(me.position()));

    if (now >= nextSightCheck_) {
        nextSightCheck_ = now + kSightEvery;
        clearShot_ = distance <= engageRange * 1.25f && lineOfFire(*spot, aimPoint, *enemy);
    }
    const float range = engaged_ ? engageRange * 1.25f : engageRange;
    engaged_ = clearShot_ && distance <= range;

    // Reloading: the weapon's timer runs below zero until the rounds are in.
    const bool reloading = gun.fireTimer < 0;
    const int reloadAt = std::max(1, static_cast<int>(std::floor(static_cast<float>(gun.ammoCapacity) * reloadShare)));
    if (!reloading && gun.currentAmmo <= reloadAt && gun.AmmunitionStore > 0 && !fireHeld_ && now - reloadAskedAt_ > 1.0) {
        pad.tap(controls::Reload);
        reloadAskedAt_ = now;
    }

    if (!engaged_) {
        holdFire(pad, false);
        activity_ = reloading ? Activity::Reloading : Activity::Hunting;
        const Vec3 goal = flanking_ ? flankPoint_ : aimPoint;
        if (walk(pad, goal, enemy, flanking_ ? 0.5f : closeRange, now)) {
            // Close, but something stands in the line of fire: go round to one side, then the other.
            Vec3 away = flat(me.position() - aimPoint);
            away = away.sqrMagnitude() > 1e-4f ? away.normalized() : Vec3::back();
            const Vec3 side = Vec3::cross(Vec3::up(), away) * (flankLeft_ ? -1.0f : 1.0f);
            flankPoint_ = aimPoint + away * closeRange + side * kFlankStep;
            flankLeft_ = !flankLeft_;
            flanking_ = true;
        }
        return;
    }

    flanking_ = false;
    activity_ = reloading ? Activity::Reloading : Activity::Fighting;
    walker_.forgetRoute();
    pad.setAxis(controls::Vertical, 0);
    pad.setAxis(controls::Horizontal, 0);
    pad.release(controls::Sprint);
    // Half the smaller face of the vehicle, seen from here.
    const float tolerance = Mathf::clamp(std::atan2(0.5f, std::max(distance, 0.1f)) * Mathf::Rad2Deg, 0.3f, 4.0f);
    const bool onTarget = aim(pad, *spot, aimPoint, fireHeld_ ? tolerance * 1.6f : tolerance);
    const int rounds = gun.currentAmmo + gun.AmmunitionStore;

    if (reloading || gun.currentAmmo <= 0 || !onTarget) {
        holdFire(pad, false);
        return;
    }
    if (gun.auto_ == Auto::Semi) {
        // One press per shot, when the weapon is ready again.
        if (gun.fireTimer >= gun.actualROF && now >= pauseUntil_) {
            pad.tap(controls::Fire);
            pauseUntil_ = now + std::max(0.1, static_cast<double>(gun.actualROF));
        }
        return;
    }
    if (fireHeld_) {
        if (burstStartRounds_ - rounds >= burstRounds) {
            holdFire(pad, false);
            pauseUntil_ = now + burstPause;
        }
        return;
    }
    if (now >= pauseUntil_) {
        holdFire(pad, true);
        burstStartRounds_ = rounds;
    }
}

bool BotSoldier::lineOfFire(const Transform& spot, const Vec3& aimPoint, const GameObject& enemy) const {
    // The same ray the weapon casts: the first thing it meets must be the enemy.
    RaycastHit hit;
    const Vec3 from = spot.position();
    if (!Physics::raycast(from, aimPoint - from, hit, Vec3::distance(from, aimPoint) + 3.0f)) return false;
    GameObject* o = hit.gameObject();
    return o && &rootOf(*o) == &enemy;
}

bool BotSoldier::aim(InputChannel& pad, const Transform& spot, const Vec3& aimPoint, float tolerance) {
    const Vec3 to = aimPoint - spot.position();
    const Vec3 forward = spot.forward();
    const float yaw = flat(to).sqrMagnitude() > 1e-6f ? Vec3::signedAngle(flat(forward), flat(to), Vec3::up()) : 0.0f;
    // "Mouse y" raises the aim: the look subtracts it from the downward pitch.
    const float pitch = elevation(to) - elevation(forward);
    if (std::fabs(yaw) > 0.05f) pad.pulseAxis(controls::LookX, Mathf::clamp(yaw, -kMaxLookPerFrame, kMaxLookPerFrame));
    if (std::fabs(pitch) > 0.05f) pad.pulseAxis(controls::LookY, Mathf::clamp(pitch, -kMaxLookPerFrame, kMaxLookPerFrame));
    return std::fabs(yaw) <= tolerance && std::fabs(pitch) <= tolerance;
}

void BotSoldier::holdFire(InputChannel& pad, bool on) {
    if (on == fireHeld_) return;
    fireHeld_ = on;
    if (on) pad.press(controls::Fire);
    else pad.release(controls::Fire);
}

void BotSoldier::stand(InputChannel& pad) { walker_.stand(pad); }

// ---- walking

bool BotSoldier::walk(InputChannel& pad, const Vec3& goal, const GameObject* goalObject, float arrive, double now) {
    return walker_.walk(pad, *soldier_, goal, goalObject, arrive, now);
}

} // namespace kv::app
