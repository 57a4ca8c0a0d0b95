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
#include "engine/net/client/RoomClient.h"
#include "engine/ui/Text.h"

namespace kv {

namespace {
constexpr int SmokeAt = 200;
constexpr const char* KillLog = "aliveEnemy++;";
} // namespace

void AiCarHealth::describe(Operations<AiCarHealth>& ops) {
    ops.message(names::msg::ChangeHealthCarEnemy, &AiCarHealth::ChangeHealthCarEnemy);
}

void AiCarHealth::awake() {
    currentHealth = startingHealth;
    if (GameObject* s = smoke.get()) s->setActive(false);
}

void AiCarHealth::ChangeHealthCarEnemy(int amount) {
    combat::changeHealth(currentHealth, amount, maxHealth, SmokeAt, dead, canDie, [&] { Die(); }, [&] { smokem(); });
}

void AiCarHealth::smokem() {
    if (!boolanesmoke) return;
    combat::spawnLocal(SmokePosition, transform().position(), transform().rotation());
    boolanesmoke = false;
}

void AiCarHealth::Die() {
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
