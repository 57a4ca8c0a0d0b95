// The computer-driven trigger: fires the three ways without reading input, after a delay.

#include "battle/names.h"
#include "combat/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"

namespace kv {

namespace {
const Name kOnWeaponsFire(names::msg::OnWeaponsFire);
const Name kOnWeaponsLaunch(names::msg::OnWeaponsLaunch);
} // namespace

void Weapon::AIFiring() {
    // Only the client that decides for this weapon pulls its trigger; the others follow its
    // network messages.
    if (!ownedHere()) return;
    if (type == WeaponType::Raycast && fireTimer >= actualROF && burstCounter < burstRate && canFire)
        startCoroutine(DelayFire());
    if ((type == WeaponType::Projectile || type == WeaponType::Rajema || type == WeaponType::BV06) &&
        fireTimer >= actualROF && canFire)
        startCoroutine(DelayLaunch());
    updateBursts();
    if (type == WeaponType::Beam) {
        beamTrigger(true);
        updateCooling();
    }
}

void Weapon::RemoteFire() { AIFiring(); }

Coroutine Weapon::DelayFire() {
    // Fire counts the shot again, so a computer-driven shot adds 2 to the burst counter.
    fireTimer = 0;
    ++burstCounter;
    if (auto_ == Auto::Semi) canFire = false;
    sendMessageUpwards(gameObject(), kOnWeaponsFire);
    co_await wait(delayBeforeFire);
    request(names::net::Fire, &Weapon::Fire);
}

Coroutine Weapon::DelayLaunch() {
    fireTimer = 0;
    ++burstCounter;
    if (auto_ == Auto::Semi) canFire = false;
    sendMessageUpwards(gameObject(), kOnWeaponsLaunch);
    co_await wait(delayBeforeFire);
    request(names::net::Launch, &Weapon::Launch);
}

Coroutine Weapon::DelayBeam() {
    co_await wait(delayBeforeFire);
    request(names::net::Beam, &Weapon::Beam);
}

} // namespace kv
