#pragma once
// The health of a soldier-like object: a health bar, an injured pose, a dead replacement and,
// online, a defeat report to the battle manager. The health value is class-wide: one value per
// world shared by every object that carries this component.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"

namespace kv {

class Animator;
class GameObject;
class Health_B;
class ThirdPersonUserControl;
struct Template;

class Health : public Component, public StreamObserver {
    KV_OPERATIONS(Health)
public:
    Ref<Animator> anim;
    bool canDie = true;
    int startingHealth = 100;
    int maxHealth = 100;
    static inline ClassWide<int> currentHealth;
    Ref<Health_B> Helth_B;
    bool replaceWhenDead = false;
    const Template* deadReplacement = nullptr;
    bool makeExplosion = false;
    const Template* explosion = nullptr;
    bool isPlayer = false;
    Ref<GameObject> deathCam;
    bool dead = false;
    Ref<ThirdPersonUserControl> thirdPersonUserControl;
    int playerLoseId = 0;
    bool Offline = true;

    void start() override;
    void update() override;

    // "ChangeHealth": negative hurts, positive heals.
    void ChangeHealth(int amount);
    // Network messages; online they act only when sent by the owner of this object's view.
    void Die();
    void Esaf();
    void loserId(int playerId);

    void onSerialize(NetStream& stream, bool writing) override;

private:
    bool online() const;
    bool fromOwner(const char* what) const;
    void announce(const char* method, void (Health::*local)());

    bool deathRan_ = false;      // the death sequence runs once per object
    bool loserSent_ = false;      // "loserId" goes once per death
    // "LoseGame" has been sent or seen for this death: whoever is master when the death is
    // known and unreported makes the report, a new master after a handover included.
    bool defeatReported_ = false;
};

} // namespace kv
