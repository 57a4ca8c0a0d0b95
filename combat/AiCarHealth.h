#pragma once
// The health of an enemy vehicle: smoke spawned once at 200 or less; at 0 or less a wreck and
// an explosion, the battle manager's kill counter raised, the next enemy spawned and the
// vehicle removed. Hits and smoke are local to each client; online the death is the owner's
// copy's, told to every client ("Die"). The health value is class-wide: the enemy vehicles of
// a world share it (the battle brings them one at a time).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace kv {

class GameObject;
struct Template;

class AiCarHealth : public Component {
    KV_OPERATIONS(AiCarHealth)
public:
    bool canDie = true;
    int startingHealth = 100;
    int maxHealth = 100;
    static inline ClassWide<int> currentHealth;
    bool replaceWhenDead = false;
    const Template* deadReplacement = nullptr;
    Ref<GameObject> smoke;
    bool makeExplosion = false;
    const Template* explosion = nullptr;
    const Template* SmokePosition = nullptr;
    bool dead = false;
    bool boolanesmoke = true;
    int currenthealthh = 0;

    void awake() override;

    // "ChangeHealthCarEnemy": negative hurts.
    void ChangeHealthCarEnemy(int amount);
    // Network message "Die" online: acted on only when sent by the owner of this enemy.
    void Die();
    void smokem();

private:
    // The health ran out here: offline (or for a local enemy) it dies; online its owner tells
    // every client, and the other copies wait for that.
    void killed();

    bool deathRan_ = false;
};

} // namespace kv
