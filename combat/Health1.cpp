#include "combat/Health1.h"

#include <string>

#include "battle/names.h"
#include "combat/HealthAuthority.h"
#include "combat/HealthChange.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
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
    // Death runs on every client's copy; what it creates for the room only the owner creates.
    combat::changeHealth(currentHealth, amount, maxHealth, SmokeAt, dead, canDie, [&] { Die(); }, [&] {
        NetworkView* view = getComponent<NetworkView>();
        if (Offline || !view) smokem();
        else if (view->isMine()) view->rpc(names::net::smokem, RpcTarget::All);
    });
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
    if (!combat::beginDeath(dead, deathRan_)) return;
    // Seated soldiers stand up first: removing the vehicle removes what hangs under it, and
    // each soldier belongs to its own player, who keeps or removes it.
    broadcastMessage(gameObject(), names::msg::LetSeatedGo);
    combat::leaveRemains(gameObject(), {replaceWhenDead, deadReplacement, makeExplosion, explosion}, true, Offline);
    // The death camera belongs to the player who sat in the vehicle, on that player's client
    // only: a copy on every client would end every player's battle.
    if (replaceWhenDead && PlayerInCar) combat::spawnLocal(deadCamera, transform().position(), transform().rotation());
    combat::removeShared(gameObject(), Offline);
}

} // namespace kv
