/*
 * Ends a battle by two routes: a countdown begun in start() that has a game manager leave the
 * room, and two button messages that leave it and load a map. Both run as coroutines, so the
 * starting call does not wait for them. The buttons are reached through the names registered in
 * describe().
 */
#include "battle/networkleaveRoom.h"

#include "battle/GameManager.h"
#include "battle/GameManagerOffline.h"
#include "battle/LeaveBattle.h"
#include "battle/Gunner.h"
#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace kv {

void networkleaveRoom::describe(Operations<networkleaveRoom>& ops) {
    ops.message("NetworkScene", &networkleaveRoom::NetworkScene);
    ops.message("Map1Scene", &networkleaveRoom::Map1Scene);
}

void networkleaveRoom::start() {
    startCoroutine(gameOver());
    setGunnersCanFire(scene(), false);
    for (GameObject* cam : scene().findAllWithTag(names::tag::VehicleCamera)) destroy(cam);
    Deathcams.clear();
    for (GameObject* cam : scene().findAllWithTag(names::tag::DeathCam)) Deathcams.emplace_back(cam);
    // Starts at 1 to spare the first camera; the vector is not shrunk.
    for (std::size_t i = 1; i < Deathcams.size(); ++i) destroy(Deathcams[i].get());
    // The minimap screen is usually hidden, so look among inactive objects too.
    for (GameObject* o : scene().objects())
        if (!o->isDestroyed() && o->compareTag(names::tag::MiniMapSC)) {
            o->setActive(true);
            break;
        }
}

Coroutine networkleaveRoom::gameOver() {
    co_await wait(lifeTime);
    // The online manager takes precedence; with neither manager present, nothing happens.
    if (GameManager* gm = GameManager::Instance.get().get()) gm->LeaveRoom();
    else if (GameManagerOffline* single = GameManagerOffline::Instance.get().get()) single->LeaveRoom(lifeTime);
}

void networkleaveRoom::NetworkScene() { startCoroutine(leaveRoomThenLoad(world(), names::scene::Map1)); }
// Loads Map2 despite its name; NetworkScene is the one that loads Map1.
void networkleaveRoom::Map1Scene() { startCoroutine(leaveRoomThenLoad(world(), names::scene::Map2)); }

} // namespace kv
