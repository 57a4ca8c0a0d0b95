#pragma once
// The built-in player of `korvane play`, on foot. Before every frame it looks at the scene as a
// player looks at the screen (where the soldier, the weapons, the crates and the enemy vehicle
// are, what the ammunition read-out says) and answers only through what a player has: the
// on-screen stick ("Vertical"), the look pads ("Mouse x", "Mouse y"), the buttons ("Fire1",
// "Reload", "Jump", "shift") and the pick buttons on the screen, which it taps.
//
// Its plan: walk to the nearest lying rifle and tap its pick button; walk around what stands in
// the way toward the nearest enemy vehicle until it is in range and in the line of fire; turn
// and pitch onto it and fire in bursts; reload when the magazine runs low; and when the rounds
// run low, go to a crate of its weapon's kind and bring the weapon to it, which refills it.
//
// It keeps no clock of its own and draws no random numbers: the same battle gives the same
// inputs.

#include <cstdint>
#include <string>

#include "app/BotWalker.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {
class GameObject;
class HaveWeapon;
class InputChannel;
class Scene;
class ThirdPersonUserControl;
class Transform;
class Weapon;
class World;
class weaponPick;
struct RaycastHit;
} // namespace kv

namespace kv::app {

class BotSoldier {
public:
    // Metres: the bot fires from within `engageRange` and stops closing in at `closeRange`.
    float engageRange = 30;
    float closeRange = 7;
    // Rounds in one burst of an automatic weapon, and the pause after it, seconds.
    int burstRounds = 5;
    float burstPause = 0.35f;
    // Reload when the magazine holds this share of its capacity or less.
    float reloadShare = 0.2f;
    // Fetch ammunition when magazine and reserve together hold this many magazines or less, or
    // (when above 0) this share of a full load or less: a top-up between fights.
    // With `topUpBetweenFights`, also whenever no enemy is about and the weapon is not full.
    float resupplyMagazines = 1.0f;
    float topUpShare = 0;
    bool topUpBetweenFights = false;
    // Below this health the bot runs behind the nearest building or vehicle, away from the
    // enemy, and stays there `coverFor` seconds; it takes cover again `coverAgainAfter` seconds
    // after it came out.
    float coverBelowHealth = 40;
    float coverFor = 8;
    float coverAgainAfter = 20;
    // Below this health the bot walks to the nearest healing point within `healWithin` metres
    // and stays in it until its health reaches `healedAt` (or `healFor` seconds pass); it looks
    // for one again `healAgainAfter` seconds after it left.
    float healBelowHealth = 50;
    float healedAt = 95;
    float healWithin = 80;
    float healFor = 20;
    float healAgainAfter = 15;

    enum class Activity { Waiting, Arming, Hunting, Fighting, Reloading, Resupplying, Idle, TakingCover, Healing };

    void beforeFrame(World& w);
    Activity activity() const { return activity_; }
    static const char* name(Activity a);
    // Hit points the healing points gave the soldier.
    float healed() const { return healed_; }


private:
    void reset();
    bool findSoldier(Scene& s);
    Weapon* heldWeapon() const;
    void arm(Scene& s, InputChannel& pad, double now);
    weaponPick* chooseLyingWeapon(Scene& s, const Vec3& from);
    void fight(Scene& s, InputChannel& pad, Weapon& gun, double now);
    bool resupply(Scene& s, InputChannel& pad, Weapon& gun, double now);
    void startRefill(GameObject* crate, double now);
    // Taking cover (BotSoldierCover.cpp): true while it holds the soldier's inputs.
    bool takeCover(Scene& s, InputChannel& pad, float health, double now);
    bool coverPoint(Scene& s, const Vec3& from, const Vec3& threat, Vec3& point) const;
    // Healing (BotSoldierHeal.cpp): true while it holds the soldier's inputs.
    bool heal(Scene& s, InputChannel& pad, float health, double now);
    GameObject* nearestHealingPoint(Scene& s, const Vec3& from) const;
    void countHealing(float health);
    GameObject* nearestEnemy(Scene& s, const Vec3& from) const;
    // Walks toward `goal`, around static obstacles; true once within `arrive` metres.
    bool walk(InputChannel& pad, const Vec3& goal, const GameObject* goalObject, float arrive, double now);
    bool lineOfFire(const Transform& spot, const Vec3& aimPoint, const GameObject& enemy) const;
    // Turns and pitches the shot's direction toward `aimPoint`; true when within `tolerance` degrees.
    bool aim(InputChannel& pad, const Transform& spot, const Vec3& aimPoint, float tolerance);
    void holdFire(InputChannel& pad, bool on);
    void stand(InputChannel& pad);

    const Scene* scene_ = nullptr;
    Ref<GameObject> soldier_;
    Ref<ThirdPersonUserControl> control_;
    Ref<HaveWeapon> carried_;
    BotWalker walker_;
    Activity activity_ = Activity::Waiting;

    // Arming.
    Ref<weaponPick> pickTarget_;
    double nextWeaponSearch_ = 0;
    double pickTappedAt_ = -1;

    // Fighting.
    Ref<GameObject> enemy_;
    bool engaged_ = false;
    bool clearShot_ = false;
    bool flanking_ = false;
    bool flankLeft_ = false;
    Vec3 flankPoint_{};
    double nextSightCheck_ = 0;
    bool fireHeld_ = false;
    int burstStartRounds_ = 0;
    double pauseUntil_ = 0;
    double reloadAskedAt_ = -10;
    Ref<GameObject> crate_;
    enum class Refill { Approach, TurnAway, BackIn, Face } refill_ = Refill::Approach;
    Vec3 refillAway_{};
    Vec3 refillFrom_{};
    double refillSince_ = 0;
    int refillTries_ = 0;

    // Cover.
    bool covering_ = false;
    Vec3 coverAt_{};
    double coverSince_ = -1;
    double coverAgainAt_ = 0;

    // Healing.
    bool healing_ = false;
    Ref<GameObject> healPoint_;
    double healSince_ = -1;
    double healAgainAt_ = 0;
    float lastHealth_ = -1;
    float healed_ = 0;
    int getUpTries_ = 0;

};

} // namespace kv::app
