#pragma once
// The shell of the 106 recoilless rifle: it flies straight, explodes at its first collision or
// at the end of its lifetime, and is local to each client.

#include "engine/core/Component.h"
#include "engine/core/Vec3.h"

namespace kv {

struct Template;

class Projectil_106_seek : public Component {
    KV_OPERATIONS(Projectil_106_seek)
public:
    enum class ProjectileTypee { Seeker = 0 };
    enum class DamageTypee { Direct = 0 };

    ProjectileTypee projectileType = ProjectileTypee::Seeker;
    DamageTypee damageType = DamageTypee::Direct;
    float damage = 100;
    float speed = 10;
    float initialForce = 1000;
    float lifetime = 30;
    float seekRate = 1; // not read
    const Template* explosion = nullptr;
    float lifeTimer = 0;

    void awake() override;
    void onReuse() override;
    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

    void MultiplyDamage(float amount);
    void MultiplyInitialForce(float amount);
    void Explode(const Vec3& position);

    bool exploded() const { return exploded_; }

private:
    bool exploded_ = false;
    // What the template gave it, for a shell back from the pool (warm-up multiplies them).
    float builtDamage_ = 0;
    float builtInitialForce_ = 0;
};

} // namespace kv
