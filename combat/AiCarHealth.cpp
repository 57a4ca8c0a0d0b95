#include "combat/AiCarHealth.h"

#include <string>

#include "battle/GameManager.h"
#include "battle/GameManagerOffline.h"
#include "battle/names.h"
#include "combat/HealthAuthority.h"
#include "combat/HealthChange.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/ui/Text.h"

namespace kv {

namespace {
constexpr int SmokeAt = 200;
constexpr const char* KillLog = "aliveEnemy++;";
} // namespace

void AiCarHealth::describe(Operations<AiCarHealth>& ops) {
    ops.message(names::msg::ChangeHealthCarEnemy, &AiCarHealth::ChangeHealthCarEnemy);
    ops.network(names::net::Die, &AiCarHealth::Die);
}

void AiCarHealth::awake() {
    currentHealth = startingHealth;
    if (GameObject* s = smoke.get()) s->setActive(false);
}

void AiCarHealth::ChangeHealthCarEnemy(int amount) {
    combat::changeHealth(currentHealth, amount, maxHealth, SmokeAt, dead, canDie, [&] { killed(); }, [&] { smokem(); });
}

// Every client runs the hits on its own copy, and the copies disagree (each screen draws its own
// spread and sees the enemy a little late). Online the owner's copy decides: its death goes to
// every client, so no screen loses an enemy that still fights on the others.
void AiCarHealth::killed() {
    if (!combat::isNetworkedCopy(gameObject())) {
        Die();
        return;
    }
    NetworkView* view = getComponent<NetworkView>();
    if (view && view->isMine()) view->rpc(names::net::Die, RpcTarget::All);
}

void AiCarHealth::smokem() {
    if (!boolanesmoke) return;
    combat::spawnLocal(SmokePosition, transform().position(), transform().rotation());
    boolanesmoke = false;
}

void AiCarHealth::Die() {
    if (const NetworkView* view = getComponent<NetworkView>(); view && !view->senderIsOwner()) {
        Log::once(LogLevel::Warning, "aicarhealth-die-not-owner",
                  "\"Die\" for '" + gameObject().name() + "' from a player who does not own it; ignored");
        return;
    }
    if (!combat::beginDeath(dead, deathRan_)) return;
    combat::leaveRemains(gameObject(), {replaceWhenDead, deadReplacement, makeExplosion, explosion}, false, true);
    if (GameManager* manager = GameManager::Instance.get().get()) {
        manager->aliveEnemy += 1;
        if (Text* t = manager->textEnemy.get()) t->text = std::to_string(manager->aliveEnemy);
        Log::info(KillLog);
        manager->spawnEnemy();
    } else if (GameManagerOffline* single = GameManagerOffline::Instance.get().get()) {
        // The single-player battle counts its enemies down itself when it spawns the next.
        Log::info(KillLog);
        single->spawnEnemy();
    }
    // A networked enemy leaves the room through its owner, so later joiners never meet it.
    if (combat::isNetworkedCopy(gameObject()) && combat::actsForRoom(gameObject()))
        RoomClient::of(world()).destroy(&gameObject());
    else
        gameObject().scene().destroy(&gameObject());
}

} // namespace kv
