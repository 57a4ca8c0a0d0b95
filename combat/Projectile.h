#pragma once
// The general rocket or shell. It flies straight, homes on tagged targets (seeker) or bursts
// into fragments (cluster bomb). As the Kornet guided missile it is steered with two axes of
// its own, can lock on by itself, carries a camera that turns to what it hits, and explodes
// when it sinks below a height. It explodes once: at the first collision, at the end of its
// lifetime or at the height limit.
//
// Online it is a networked object: every client flies its own copy and deals its own direct
// damage, but only the launching client's copy creates the explosion and fragments and
// removes the projectile for the room; the other copies stop and wait for that removal.

#include <string>
#include <vector>

#include "battle/names.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {

class GameObject;
class Slider;
class Transform;
struct Template;

class Projectile : public Component {
    KV_OPERATIONS(Projectile)
public:
    enum class ProjectileType { Standard = 0, Seeker = 1, ClusterBomb = 2 };
    enum class DamageType { Direct = 0, Explosion = 1 };

    ProjectileType projectileType = ProjectileType::Standard;
    DamageType damageType = DamageType::Direct;
    float damage = 100;
    float speed = 10;
    float initialForce = 1000;
    float lifetime = 30;
    float seekRate = 1;
    std::string seekTag = names::tag::Enemy;
    const Template* explosion = nullptr;
    float targetListUpdateRate = 1;
    const Template* clusterBomb = nullptr;
    int clusterBombNum = 6;
    int weaponType = 0; // not read
    float lifeTimer = 0;
    float targetListUpdateTimer = 0;
    std::vector<Ref<GameObject>> enemyList;
    bool Offline = true;
    bool Kornet = false;
    bool SeeTarget = false;
    bool canJumpOut = false;
    Ref<Transform> Camera;
    Ref<Transform> Rocket;
    Ref<Transform> rootNode; // not read
    Ref<Slider> Sen;
    // A Kornet that locks on explodes below this world height (the battle map's ground level
    // decides it).
    float heightLimit = 14.5f;

    void awake() override;
    void onReuse() override;
    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

    // Named messages from a warm-up launch, before start.
    void MultiplyDamage(float amount);
    void MultiplyInitialForce(float amount);
    // Screen buttons: the Kornet locks on by itself, or not.
    void active_ai_rocket();
    void deactive_ai_rocket();
    void Explode(const Vec3& position);

    bool exploded() const { return exploded_; }

private:
    void refreshTargets();
    void takeCreationData();
    bool exploded_ = false;
    // What the template gave it, for a round back from the pool (warm-up multipliers and the
    // lock-on buttons change them in flight).
    float builtDamage_ = 0;
    float builtInitialForce_ = 0;
    bool builtSeeTarget_ = false;
};

} // namespace kv
