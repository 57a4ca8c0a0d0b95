/*
 * Runs the offline battle from its first spawns to the return to the main menu. Waking resets the
 * flags and the vehicle count that the start step relies on; starting then places one enemy, the
 * soldier and the vehicle. Further enemies come from further calls of spawnEnemy, which share one
 * countdown, and the call that finds or brings it to 0 loads the menu. Crate uses pass through one
 * table of member pointers, so the six kinds share a single routine.
 */
#include "battle/GameManagerOffline.h"

#include "battle/CrateCountdown.h"
#include "battle/MapVariant.h"
#include "battle/SpawnPoints.h"
#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"

namespace kv {

// The add_Ammo methods pick their row by fixed index, so a reordered row would count and refill
// the wrong kind.
const GameManagerOffline::CrateKind GameManagerOffline::kCrates[6] = {
    {"AmmoM4", &GameManagerOffline::AmmoM4, &GameManagerOffline::ammo_M4_positios, &GameManagerOffline::ammo_M4},
    {"AmmoM16", &GameManagerOffline::AmmoM16, &GameManagerOffline::ammo_M16_positios, &GameManagerOffline::ammo_M16},
    {"AmmoAKM", &GameManagerOffline::AmmoAKM, &GameManagerOffline::ammo_AKM_positios, &GameManagerOffline::ammo_AKM},
    {"AmmoPKT", &GameManagerOffline::AmmoPKT, &GameManagerOffline::ammo_PKT_positios, &GameManagerOffline::ammo_PKT},
    {"AmmoRPG", &GameManagerOffline::AmmoRPG, &GameManagerOffline::ammo_RPG_positios, &GameManagerOffline::ammo_RPG},
    {"AmmoOUM", &GameManagerOffline::AmmoOUM, &GameManagerOffline::ammo_OUM_positios, &GameManagerOffline::ammo_OUM},
};

void GameManagerOffline::describe(Operations<GameManagerOffline>& ops) {
    ops.message("spawnEnemy", &GameManagerOffline::spawnEnemy);
    ops.message("spawnPlayer", &GameManagerOffline::spawnPlayer);
    ops.message("playerSkinSpawn", &GameManagerOffline::playerSkinSpawn);
    ops.message("BuildingTrue", &GameManagerOffline::BuildingTrue);
    ops.message("BuildingFalse", &GameManagerOffline::BuildingFalse);
    ops.message("LoseGame", &GameManagerOffline::LoseGame);
    ops.message("LeaveRoom", &GameManagerOffline::LeaveRoom);
    ops.message("StartGame", &GameManagerOffline::StartGame);
    ops.message("add_AmmoM4", &GameManagerOffline::add_AmmoM4);
    ops.message("add_AmmoM16", &GameManagerOffline::add_AmmoM16);
    ops.message("add_AmmoAKM", &GameManagerOffline::add_AmmoAKM);
    ops.message("add_AmmoPKT", &GameManagerOffline::add_AmmoPKT);
    ops.message("add_AmmoRPG", &GameManagerOffline::add_AmmoRPG);
    ops.message("add_AmmoOUM", &GameManagerOffline::add_AmmoOUM);
}

// Has to run before start: spawnEnemy places nothing while enemy is false, and spawnPlayer loops
// up to carsVsMaxplayers, whose earlier value is overwritten with 1 here.
void GameManagerOffline::awake() {
    Instance = this;
    startGame = false;
    carsVsMaxplayers = 1;
    enemy = true;
    if (Enemy100Button) Enemy100Button->setActive(true);
    applyBuildingsVariant(Buildings, map_Building_active, map_Building_Notactive);
}

void GameManagerOffline::start() {
    spawnEnemy();
    spawnPlayer();
    for (const Ref<Component>& c : DestroyComponent)
        if (c) destroy(c.get());
}

// Each successful spawn takes one off the countdown: from 100 the first call shows 99, and the
// hundredth reaches 0 and loads the menu in that same call. Without a template or a spawn point
// nothing is spawned and the count stays as it was.
void GameManagerOffline::spawnEnemy() {
    if (enemy && aliveEnemy > 0) {
        Transform* at = EnemyPrefab ? randomSpawnPoint(EnemySpawnPoints, "enemy") : nullptr;
        if (!EnemyPrefab)
            Log::oncePerScene(LogLevel::Warning, "gmo-noenemy", "the battle has no enemy template; no enemy spawned");
        // A missing template also leaves this null, so the one test covers both the template and
        // the position.
        if (at) {
            scene().instantiate(*EnemyPrefab, at->position(), Quat::identity());
            --aliveEnemy;
            if (textEnemy) textEnemy->text = std::to_string(aliveEnemy);
        }
    }
    // The call that spawns the last enemy ends the battle.
    if (aliveEnemy == 0) {
        enemy = false;
        world().loadScene(names::scene::MainMenu);
    }
}

void GameManagerOffline::spawnPlayer() {
    // The fallback name applies when no skin is stored; a stored name that matches no template
    // spawns no soldier.
    playerSkinSpawn(Settings::getString(names::key::playerSkin.name, names::skin::fallback));
    for (int i = 0; i < carsVsMaxplayers; ++i) {
        // Checked before the draw because an empty list has no valid index to pick.
        if (carsName.empty()) {
            Log::oncePerScene(LogLevel::Warning, "gmo-nocars", "the battle lists no vehicle template; no vehicle spawned");
            return;
        }
        const Template* t = carsName[static_cast<std::size_t>(Random::range(0, static_cast<int>(carsName.size())))];
        Transform* at = randomSpawnPoint(spawnCarsPoints, "vehicle");
        // An empty list entry or a missing position costs only this vehicle; the loop goes on and
        // Car keeps its earlier value.
        if (!t || !at) continue;
        if (GameObject* car = scene().instantiate(*t, at->position(), Quat::identity())) Car = car;
    }
}

void GameManagerOffline::playerSkinSpawn(std::string playerskin) {
    for (const Template* t : charsName) {
        if (!t || t->name != playerskin) continue;
        Transform* at = randomSpawnPoint(spawnPoints, "soldier");
        if (!at) return;
        if (GameObject* soldier = scene().instantiate(*t, at->position(), Quat::identity())) Player = soldier;
    }
}

void GameManagerOffline::BuildingTrue() {
    if (Buildings) Buildings->setActive(true);
}

// Destroys the buildings instead of hiding them, so BuildingTrue cannot bring them back
// afterwards.
void GameManagerOffline::BuildingFalse() {
    if (Buildings) destroy(Buildings.get());
}

// The player number is ignored, as the manager keeps just one soldier here.
void GameManagerOffline::LoseGame(int) {
    if (Player) destroy(Player.get());
}

// Clears the flag first so that a later spawnEnemy call adds no enemy; the float argument is
// unused.
void GameManagerOffline::LeaveRoom(float) {
    enemy = false;
    world().loadScene(names::scene::MainMenu);
}

void GameManagerOffline::StartGame(bool _startGame) { startGame = _startGame; }

void GameManagerOffline::addAmmo(const CrateKind& k) {
    // May be null. The lambda below dereferences it, so it may run only when the flag passed with
    // it is true.
    const Template* crate = this->*k.crate;
    countCrateUse(this->*k.counter, this->*k.positions, crate != nullptr,
                  [&](const Vec3& p, const Quat& r) { scene().instantiate(*crate, p, r); }, k.kind);
}

void GameManagerOffline::add_AmmoM4() { addAmmo(kCrates[0]); }
void GameManagerOffline::add_AmmoM16() { addAmmo(kCrates[1]); }
void GameManagerOffline::add_AmmoAKM() { addAmmo(kCrates[2]); }
void GameManagerOffline::add_AmmoPKT() { addAmmo(kCrates[3]); }
void GameManagerOffline::add_AmmoRPG() { addAmmo(kCrates[4]); }
void GameManagerOffline::add_AmmoOUM() { addAmmo(kCrates[5]); }

} // namespace kv
