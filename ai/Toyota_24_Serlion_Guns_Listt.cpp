/*
 * Draws a gun variant at start and, once the base class accepts one, activates that gun and
 * destroys the others among the first six.
 */
#include "ai/Toyota_24_Serlion_Guns_Listt.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace kv {

void Toyota_24_Serlion_Guns_Listt::describe(Operations<Toyota_24_Serlion_Guns_Listt>& ops) {
    ops.network(names::net::SpawnRandomEnemy, &Toyota_24_Serlion_Guns_Listt::SpawnRandomEnemy);
}

void Toyota_24_Serlion_Guns_Listt::start() { choose(Random::range(1, static_cast<int>(WeaponsCar.size()))); }

void Toyota_24_Serlion_Guns_Listt::SpawnRandomEnemy(int i) { receive(i); }

void Toyota_24_Serlion_Guns_Listt::apply(int i) {
    if (i < 1 || i > 6) return;
    const std::size_t keep = static_cast<std::size_t>(i - 1);
    // Variant 2 keeps index 1; the size check lets a shorter list pass, and empty references are
    // skipped.
    for (std::size_t k = 0; k < 6 && k < WeaponsCar.size(); ++k) {
        GameObject* gun = WeaponsCar[k].get();
        if (!gun) continue;
        if (k == keep) gun->setActive(true);
        else scene().destroy(gun);
    }
}

} // namespace kv
