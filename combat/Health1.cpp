#include "combat/Health1.h"

#include <string>

#include "battle/names.h"
#include "combat/HealthAuthority.h"
#include "combat/HealthMath.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/client/NetworkView.h"

namespace kv {

namespace {
constexpr int SmokeAt = 200;
}

void Health1::describe(Operations<Health1>& ops) {
    ops.message(names::msg::ChangeHealth, &Health1::ChangeHealth);
    ops.network(names::net::smokem, &Health1::smokem);
}

void Health1::awake() { names::readOffline(Offline); }

void Health1::start() { currentHealth = startingHealth; }

void Health1::ChangeHealth(int amount) {
    // The class-wide value is read afresh at every step: a death can start another instance,
    // which sets it again.
    currentHealth = combat::addHealth(currentHealth.get(), amount);
    // Death runs on every client's copy; what it creates for the room only the owner creates.
    if (currentHealth.get() <= 0 && !dead && canDie) Die();
    if (currentHealth.get() <= SmokeAt && !dead && canDie) {
        NetworkView* view = getComponent<NetworkView>();
        if (Offline || !view) smokem();
        else if (view->isMine()) view->rpc(names::net::smokem, RpcTarget::All);
        return;
    }
    currentHealth = combat::clampHealth(currentHealth.get(), maxHealth);
}

void Health1::smokem() {
    const NetworkView* view = getComponent<NetworkView>();
    if (view && !view->senderIsOwner()) {
        Log::once(LogLevel::Warning, "health1-smokem-not-owner",
                  "\"smokem\" for '" + gameObject().name() + "' from a player who does not own it; ignored");
        return;
    }
    if (GameObject* s = smoke.get()) s->setActive(true);
}

void Health1::Die() {
    dead = true;
    if (deathRan_) return;
    deathRan_ = true;
    const Vec3 pos = transform().position();
    const Quat rot = transform().rotation();
    if (replaceWhenDead) {
        combat::spawnShared(deadReplacement, pos, rot, gameObject(), Offline);
        // The death camera belongs to the player who sat in the vehicle, on that player's
        // client only: a copy on every client would end every player's battle.
        if (PlayerInCar) combat::spawnLocal(deadCamera, pos, rot);
    }
    if (makeExplosion) combat::spawnShared(explosion, pos, rot, gameObject(), Offline);
    combat::removeShared(gameObject(), Offline);
}

} // namespace kv
