#pragma once
// The homing rocket of the computer's vehicles. A seeker prefers the player's guided missiles
// as targets, then objects tagged `seekTag`; its direct hit never hurts an enemy soldier.
// The rocket is local to each client, so its explosion is too (one per client).

#include <string>
#include <vector>

#include "battle/names.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {

class GameObject;
struct Template;

class ProjectileAi : public Component {
public:
    enum class ProjectileTypes { Standard = 0, Seeker = 1, ClusterBomb = 2 };
    enum class DamageTypes { Direct = 0, Explosion = 1 };

    ProjectileTypes projectileType = ProjectileTypes::Standard;
    DamageTypes damageType = DamageTypes::Direct;
    float damage = 100;
    float speed = 10;
    float initialForce = 1000;
    float lifetime = 30;
    float seekRate = 1;
    std::string seekTag = names::tag::Enemy;
    std::string seekTag_kornet = names::tag::kornet_mesh;
    const Template* explosion = nullptr;
    float targetListUpdateRate = 0.2f;
    float lifeTimer = 0;
    float targetListUpdateTimer = 0;
    std::vector<Ref<GameObject>> enemyList;
    std::vector<Ref<GameObject>> kornetList;
    bool Offline = true;

    void awake() override;
    void onReuse() override;
    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

    void Explode(const Vec3& position);

    bool exploded() const { return exploded_; }

private:
    bool exploded_ = false;
};

} // namespace kv
