#include "content/Effects.h"
#include "content/Registration.h"
#include "content/Weapons.h"

namespace kv::content {

void registerCombatContent() {
    // The weapon templates look the projectile templates up by name when they are built, so
    // either order works; projectiles first reads naturally.
    registerEffectsContent();
    registerWeaponContent();
}

} // namespace kv::content
