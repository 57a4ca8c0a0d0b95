#pragma once
// The health of a player's vehicle: it smokes at 200 or less and, at 0 or less, leaves a wreck,
// an explosion and (for a seated player) a death camera, and is removed. The health value is
// class-wide: every player vehicle of a world shares it.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace kv {

class GameObject;
struct Template;

class Health1 : public Component {
    KV_OPERATIONS(Health1)
public:
    bool canDie = true;
    int startingHealth = 100;
    int maxHealth = 100;
    static inline ClassWide<int> currentHealth;
    bool replaceWhenDead = false;
    const Template* deadReplacement = nullptr;
    const Template* deadCamera = nullptr;
    Ref<GameObject> smoke;
    bool makeExplosion = false;
    const Template* explosion = nullptr;
    bool dead = false;
    bool Offline = true;
    // Set by the seat components while this client's player sits in the vehicle.
    bool PlayerInCar = false;

    void awake() override;
    void start() override;

    // "ChangeHealth": negative hurts, positive heals.
    void ChangeHealth(int amount);
    void Die();
    // Also a network message; online it acts only when sent by the owner of the vehicle's view.
    void smokem();

private:
    bool deathRan_ = false;
};

} // namespace kv
