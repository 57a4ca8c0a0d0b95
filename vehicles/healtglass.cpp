/*
 * Applies damage messages to a health number and, when it runs out, breaks the pane that took the
 * hit. ChangeHealth() decides and Die() carries it out.
 */
#include "vehicles/healtglass.h"

#include "battle/names.h"
#include "combat/HealthAuthority.h"
#include "combat/HealthMath.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace kv {

void healtglass::describe(Operations<healtglass>& ops) {
    ops.message(names::msg::ChangeHealth, &healtglass::ChangeHealth);
}

void healtglass::awake() { names::readOffline(Offline); }

void healtglass::start() { currentHealth = startingHealth; }

void healtglass::ChangeHealth(int amount) {
    // The number is shared: from 100, a hit of -60 on one pane leaves 40, and -50 on another then
    // breaks that second pane.
    currentHealth = combat::addHealth(currentHealth.get(), amount);
    if (currentHealth.get() <= 0) {
        if (!dead) Die();
        return;
    }
    currentHealth = combat::clampHealth(currentHealth.get(), maxHealth);
}

void healtglass::Die() {
    if (dead) return;
    dead = true;
    // The shatter takes its place from this pane's transform, so it comes before the removal.
    if (makeExplosion)
        combat::spawnShared(explosion, transform().position(), transform().rotation(), gameObject(), Offline);
    combat::removeShared(gameObject(), Offline);
}

} // namespace kv
