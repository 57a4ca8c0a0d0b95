#pragma once
// The built-in player's vehicle plan, beside its plan on foot (BotSoldier). Once the soldier is
// armed it walks to the battle's truck and takes the wheel by the "Drive" button, drives toward
// the enemy with the on-screen stick ("Vertical", "Horizantal"), stops at a firing distance and
// gets out, walks to the gunner's seat and mans the mounted gun ("CarWeapon"), traverses it
// with the look pad ("Mouse x") and fires it ("Fire1") from the truck's store while an enemy is
// within reach; then it leaves the gun, draws its own weapon again ("Weapon 1") and the soldier
// fights on foot. Like the plan on
// foot it reads the scene as a player reads the screen and answers only through the inputs and
// buttons a player has; it keeps no clock of its own and draws no random numbers.

#include "app/BotWalker.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {
class GameObject;
class InputChannel;
class Scene;
class Weapon;
class World;
class player_car;
class car_weapon1;
} // namespace kv

namespace kv::app {

class BotDriver {
public:
    // Metres: the bot stops driving this far from the enemy, and fires from within `gunRange`.
    float stopDistance = 45;
    float gunRange = 110;
    // Seconds: the longest drive, and how long the gun waits for an enemy before the bot leaves.
    double driveFor = 25;
    double idleOnGunFor = 12;
    // Seconds on the gun at most before the soldier fights on foot again.
    double gunFor = 15;

    enum class Stage { Waiting, ToTheWheel, Driving, Parking, ToTheGun, Gunning, Drawing, Done };

    // Steers this frame when the vehicle plan is running; false leaves the frame to the plan on
    // foot. `armed`: the soldier holds its weapon.
    bool beforeFrame(World& w, bool armed);
    Stage stage() const { return stage_; }
    static const char* name(Stage s);

    // Metres the truck moved while the soldier drove it, and rounds fired from mounted guns.
    float driven() const { return driven_; }
    int mountedRounds() const { return mountedRounds_; }

private:
    bool findParts(Scene& s);
    GameObject* nearestEnemy(Scene& s, const Vec3& from) const;
    void drive(InputChannel& pad, GameObject* enemy, double now);
    void gun(InputChannel& pad, Scene& s, double now);
    void countRounds();
    void tap(InputChannel& pad, const char* button, double now);

    const Scene* scene_ = nullptr;
    Stage stage_ = Stage::Waiting;
    Ref<GameObject> soldier_;
    Ref<GameObject> truck_;
    Ref<player_car> wheel_;
    Ref<car_weapon1> gunSeat_;
    Ref<Weapon> gun_;
    SoldierDriver walker_;
    double stageSince_ = 0;
    double lastTap_ = -10;
    double lastTarget_ = 0;
    Vec3 lastTruck_{};
    bool truckSeen_ = false;
    float driven_ = 0;
    int mountedRounds_ = 0;
    int lastRounds_ = -1;
    bool fireHeld_ = false;
};

} // namespace kv::app
