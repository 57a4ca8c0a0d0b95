/*
 * Applies damage messages to a health number and flattens the wheel when it runs out. The radius
 * is set either by the fatal hit or by onDestroy(), and the dead flag keeps the second from
 * repeating the first.
 */
#include "vehicles/healthofwheel.h"

#include "battle/names.h"
#include "combat/HealthAuthority.h"
#include "combat/HealthMath.h"
#include "engine/core/GameObject.h"
#include "engine/physics/WheelCollider.h"

namespace kv {

void healthofwheel::describe(Operations<healthofwheel>& ops) {
    ops.message(names::msg::ChangeHealth, &healthofwheel::ChangeHealth);
}

void healthofwheel::awake() { names::readOffline(Offline); }

void healthofwheel::start() { currentHealth = startingHealth; }

void healthofwheel::ChangeHealth(int amount) {
    currentHealth = combat::addHealth(currentHealth.get(), amount);
    if (currentHealth.get() <= 0 && !dead) {
        // Done before the removal, while this component still has its handle to the wheel.
        if (WheelCollider* wc = WheelCo.get()) wc->setRadius(WheelRaduis);
        Die();
        return;
    }
    currentHealth = combat::clampHealth(currentHealth.get(), maxHealth);
}

void healthofwheel::onDestroy() {
    if (dead) return;
    // When the whole vehicle is being destroyed, the wheel's object may have gone first, so it is
    // left alone then.
    if (WheelCollider* wc = WheelCo.get(); wc && !wc->gameObject().isDestroyed()) wc->setRadius(WheelRaduis);
}

void healthofwheel::Die() {
    if (dead) return;
    dead = true;
    combat::removeShared(gameObject(), Offline);
}

} // namespace kv
