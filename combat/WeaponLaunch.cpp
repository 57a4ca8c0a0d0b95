// Projectile launch, with warm-up multipliers delivered before the projectile starts.

#include "battle/names.h"
#include "combat/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"

namespace kv {

namespace {
const Name kMultiplyDamage(names::msg::MultiplyDamage);
const Name kMultiplyInitialForce(names::msg::MultiplyInitialForce);
constexpr const char* kNoProjectile =
    "Projectile to be instantiated is null.  Make sure to set the Projectile field in the inspector.";
} // namespace

void Weapon::Launch() {
    if (!fromOwner()) return;
    fireTimer = 0;
    ++burstCounter;
    if (auto_ == Auto::Semi) canFire = false;
    // An empty launcher does nothing: no click, no effects.
    if (currentAmmo <= 0) return;
    if (!infiniteAmmo) --currentAmmo;

    if (Model == WeaponModel::RPG) {
        _canRelaod = true;
        Log::info("_canReload");
        if (GameObject* round = EmpetyBullett1.get()) round->setActive(false);
    }

    Transform& at = projectileSpawnSpot ? *projectileSpawnSpot : transform();
    for (int i = 0; i < shotPerRound; ++i) {
        if (!projectile) {
            Log::warning(kNoProjectile);
            continue;
        }
        // instantiate returns before the projectile's start, so the multipliers arrive first.
        // Online they also travel with the creation, so every copy of the round flies alike.
        std::vector<Value> multipliers;
        if (warmup)
            multipliers = {Value(multiplyPower ? heat * powerMultiplier : 1.0f),
                           Value(multiplyForce ? heat * initialForceMultiplier : 1.0f)};
        GameObject* made = spawnProjectile(at.position(), at.rotation(), multipliers);
        if (warmup) {
            if (made) {
                if (multiplyPower) sendMessage(*made, kMultiplyDamage, heat * powerMultiplier);
                if (multiplyForce) sendMessage(*made, kMultiplyInitialForce, heat * initialForceMultiplier);
            }
            // Later projectiles of the same shot get multipliers of 0.
            heat = 0;
        }
    }

    if (recoil) request(names::net::Recoil, &Weapon::Recoil);
    muzzleAndShell();
    playOnce(fireSound);
}

} // namespace kv
