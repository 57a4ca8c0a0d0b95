#include "app/BotDriver.h"
#include "app/BotControls.h"

#include <cmath>
#include <limits>

#include "battle/names.h"
#include "combat/Weapon.h"
#include "vehicles/car_weapon1.h"
#include "combat/roat_Left_Right.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputChannel.h"
#include "engine/input/InputSystem.h"
#include "engine/vehicle/CarController.h"
#include "pickup/HaveWeapon.h"
#include "soldier/ThirdPersonUserControl.h"
#include "vehicles/player_car.h"

namespace kv::app {

namespace {

// A button is tapped at most this often, seconds (the seat acts on the frame it goes down).
constexpr double kTapEvery = 0.5;
// Giving up on a stage that makes no progress, seconds.
constexpr double kStageLimit = 30;
// The barrel fires once it points this close to the enemy.
constexpr float kAimTolerance = 2.0f; // degrees

// Signed angle in degrees from `forward` to `to` about the vertical axis (positive: to the right).
float bearing(const Vec3& forward, const Vec3& to) {
    const Vec3 f = flat(forward), t = flat(to);
    return std::atan2(f.z * t.x - f.x * t.z, f.x * t.x + f.z * t.z) * Mathf::Rad2Deg;
}

// Where the soldier stands to reach a seat: in the seat's volume, just clear of the body.
Vec3 doorOf(const Transform& seat, const Transform& truck) {
    Vec3 out = flat(seat.position() - truck.position());
    out = out.sqrMagnitude() > 0 ? out.normalized() * 0.7f : Vec3{};
    return flat(seat.position()) + out;
}

} // namespace

const char* BotDriver::name(Stage s) {
    switch (s) {
    case Stage::Waiting: return "waiting";
    case Stage::ToTheWheel: return "to the wheel";
    case Stage::Driving: return "driving";
    case Stage::Parking: return "parking";
    case Stage::ToTheGun: return "to the gun";
    case Stage::Gunning: return "gunning";
    case Stage::Drawing: return "drawing";
    case Stage::Done: return "done";
    }
    return "?";
}

bool BotDriver::findParts(Scene& s) {
    if (!soldier_ || soldier_->isDestroyed()) {
        soldier_ = nullptr;
        for (GameObject* o : s.findAllWithTag(names::tag::Player))
            if (o->getComponent<ThirdPersonUserControl>()) {
                soldier_ = o;
                break;
            }
    }
    if (!truck_ || truck_->isDestroyed() || !truck_->activeInHierarchy()) {
        truck_ = nullptr;
        // The battle keeps one of its trucks: the active one with a driver's seat.
        for (GameObject* o : s.findAllWithTag(names::tag::Car))
            // (not the ambulance, which carries no gun)
            if (auto* seat = o->getComponentInChildren<player_car>(true); seat && !o->transform().parent() && !seat->Ambluance) {
                truck_ = o;
                wheel_ = o->getComponentInChildren<player_car>(true);
                gunSeat_ = o->getComponentInChildren<car_weapon1>(true);
                gun_ = nullptr;
                break;
            }
    }
    // The truck's fitting keeps one of its guns (the shown one) and removes the others.
    if (truck_ && (!gun_ || !gun_->gameObject().activeSelf())) {
        gun_ = nullptr;
        for (Weapon* w : truck_->getComponentsInChildren<Weapon>(true))
            if (w->OnTheCar && w->gameObject().activeSelf() && !w->gameObject().isDestroyed()) gun_ = w;
    }
    return soldier_ && truck_ && wheel_ && gunSeat_;
}

GameObject* BotDriver::nearestEnemy(Scene& s, const Vec3& from) const {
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

void BotDriver::tap(InputChannel& pad, const char* button, double now) {
    if (now - lastTap_ < kTapEvery) return;
    lastTap_ = now;
    pad.tap(Name(button));
}

bool BotDriver::beforeFrame(World& w, bool armed) {
    Scene& s = w.scene();
    InputChannel& pad = w.system<InputSystem>().onScreen();
    if (&s != scene_) {
        scene_ = &s;
        stage_ = Stage::Waiting;
        soldier_ = truck_ = nullptr;
        truckSeen_ = false;
    }
    const double now = w.time().unscaledTime;
    if (stage_ == Stage::Done) return false;
    if (!findParts(s)) {
        // Nothing to drive yet (the soldier not placed), or the truck is gone: on foot.
        if (stage_ != Stage::Waiting) {
            pad.releaseAll();
            stage_ = Stage::Done;
        }
        return false;
    }
    auto* control = soldier_->getComponent<ThirdPersonUserControl>();
    if (!control || control->deathStarted() || !control->canPlay) return false;
    countRounds();
    auto next = [&](Stage st) {
        stage_ = st;
        stageSince_ = now;
        walker_.stop(pad);
    };
    if (stage_ != Stage::Waiting && stage_ != Stage::Driving && stage_ != Stage::Gunning &&
        now - stageSince_ > kStageLimit) {
        pad.releaseAll();
        stage_ = Stage::Done;
        return false;
    }
    Transform& truck = truck_->transform();
    GameObject* enemy = nearestEnemy(s, truck.position());

    switch (stage_) {
    case Stage::Waiting:
        if (!armed) return false;
        // What the plan on foot held (the trigger, the stick) is let go.
        pad.releaseAll();
        next(Stage::ToTheWheel);
        [[fallthrough]];
    case Stage::ToTheWheel: {
        if (wheel_->InTheCar) {
            next(Stage::Driving);
            truckSeen_ = false;
            return true;
        }
        const Vec3 door = doorOf(wheel_->transform(), truck);
        if (walker_.walkTo(pad, soldier_->transform(), door, 0.4f) || wheel_->trig) {
            walker_.stop(pad);
            // The seat button is on the screen once the soldier is at the door.
            if (wheel_->trig) tap(pad, names::input::Drive, now);
        }
        return true;
    }
    case Stage::Driving:
        drive(pad, enemy, now);
        return true;
    case Stage::Parking: {
        CarController* cc = truck_->getComponent<CarController>();
        const float speed = cc ? cc->speed() : 0;
        // The brake (the stick pulled back) until it has nearly stopped, then out.
        pad.setAxis(controls::Vertical, speed > 4.0f ? -1.0f : 0.0f);
        pad.setAxis(controls::Steer, 0);
        if (wheel_->InTheCar && speed <= 4.0f) tap(pad, names::input::Drive, now);
        if (!wheel_->InTheCar) next(Stage::ToTheGun);
        return true;
    }
    case Stage::ToTheGun: {
        if (gunSeat_->OnTheCarWeapon) {
            next(Stage::Gunning);
            lastTarget_ = now;
            return true;
        }
        const Vec3 door = doorOf(gunSeat_->transform(), truck);
        if (walker_.walkTo(pad, soldier_->transform(), door, 0.4f) || gunSeat_->trig) {
            walker_.stop(pad);
            if (gunSeat_->trig) tap(pad, names::input::CarWeapon, now);
        }
        return true;
    }
    case Stage::Gunning:
        gun(pad, s, now);
        return true;
    case Stage::Drawing: {
        // The seat holstered the weapon: the weapon button draws it again.
        auto* have = soldier_->getComponent<HaveWeapon>();
        if (!have || have->I_Have_Weapon || !(have->I_Have_back1 || have->I_Have_back2) || now - stageSince_ > 5) {
            stage_ = Stage::Done;
            return false;
        }
        tap(pad, have->I_Have_back1 ? names::input::Weapon1 : names::input::Weapon2, now);
        return true;
    }
    case Stage::Done: return false;
    }
    return false;
}

void BotDriver::drive(InputChannel& pad, GameObject* enemy, double now) {
    Transform& truck = truck_->transform();
    if (truckSeen_) driven_ += Vec3::distance(flat(truck.position()), flat(lastTruck_));
    lastTruck_ = truck.position();
    truckSeen_ = true;
    const bool timeUp = now - stageSince_ > driveFor;
    const float distance = enemy ? Vec3::distance(flat(enemy->transform().position()), flat(truck.position())) : 0;
    if (!enemy || timeUp || distance < stopDistance) {
        stage_ = Stage::Parking;
        stageSince_ = now;
        pad.setAxis(controls::Vertical, 0);
        pad.setAxis(controls::Steer, 0);
        return;
    }
    const float turn = bearing(truck.forward(), enemy->transform().position() - truck.position());
    pad.setAxis(controls::Steer, Mathf::clamp(turn / 30.0f, -1.0f, 1.0f));
    // Slower in a sharp turn.
    pad.setAxis(controls::Vertical, std::fabs(turn) > 60 ? 0.4f : 0.8f);
}

void BotDriver::gun(InputChannel& pad, Scene& s, double now) {
    Weapon* g = gun_.get();
    GameObject* enemy = g ? nearestEnemy(s, g->transform().position()) : nullptr;
    const bool inReach =
        enemy && Vec3::distance(flat(enemy->transform().position()), flat(g->transform().position())) < gunRange;
    const bool empty = g && g->currentAmmo <= 0 && g->AmmunitionStore <= 0;
    if (inReach && !empty) lastTarget_ = now;
    if (empty || now - lastTarget_ > idleOnGunFor || now - stageSince_ > gunFor) {
        pad.setAxis(controls::LookX, 0);
        if (fireHeld_) pad.release(controls::Fire);
        fireHeld_ = false;
        tap(pad, names::input::CarWeapon, now);
        if (!gunSeat_->OnTheCarWeapon) {
            stage_ = Stage::Drawing;
            stageSince_ = now;
            walker_.stop(pad);
        }
        return;
    }
    if (!inReach) {
        pad.setAxis(controls::LookX, 0);
        if (fireHeld_) pad.release(controls::Fire);
        fireHeld_ = false;
        return;
    }
    // Traverse the barrel onto the enemy: the look pad moves the turret by the axis times its
    // sensitivity each frame.
    Transform& barrel = g->raycastStartSpot ? *g->raycastStartSpot : g->transform();
    const float off = bearing(barrel.forward(), enemy->transform().position() + Vec3{0, 1, 0} - barrel.position());
    float sensitivity = 1;
    if (auto* ring = g->gameObject().getComponentInParent<roat_Left_Right>()) sensitivity = ring->cameraSmoothingFactor;
    if (!(sensitivity > 0.01f)) sensitivity = 1;
    pad.setAxis(controls::LookX, Mathf::clamp(off, -6.0f, 6.0f) / sensitivity);
    const bool onTarget = std::fabs(off) < kAimTolerance;
    if (onTarget && !fireHeld_) pad.press(controls::Fire);
    if (!onTarget && fireHeld_) pad.release(controls::Fire);
    fireHeld_ = onTarget;
}

void BotDriver::countRounds() {
    Weapon* g = gun_.get();
    if (!g) return;
    const int rounds = g->currentAmmo + g->AmmunitionStore;
    if (lastRounds_ >= 0 && rounds < lastRounds_ && gunSeat_ && gunSeat_->OnTheCarWeapon)
        mountedRounds_ += lastRounds_ - rounds;
    lastRounds_ = rounds;
}

} // namespace kv::app
