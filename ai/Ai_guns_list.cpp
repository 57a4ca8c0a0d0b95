/*
 * Draws a gun variant and a car paint when the object starts, and hands the gun draw to choose().
 * Once the base class accepts a variant, apply() keeps that gun among the first four and places
 * the gunner at its seat.
 */
#include "ai/Ai_guns_list.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace kv {

void Ai_guns_list::describe(Operations<Ai_guns_list>& ops) {
    ops.network(names::net::SpawnRandomEnemy, &Ai_guns_list::SpawnRandomEnemy);
}

void Ai_guns_list::start() {
    // The same draw picks gun and gunner paint, but the gun index is one lower: draw 2 means
    // WeaponsCar[1] and playerSkin[2].
    const int a = Random::range(1, static_cast<int>(WeaponsCar.size()));
    choose(a);
    const int b = Random::range(1, static_cast<int>(CarSkin.size()));
    if (a >= 0 && a < static_cast<int>(playerSkin.size()))
        for (Ref<Renderer>& r : PlayerRenderer)
            if (Renderer* p = r.get()) p->setMaterial(playerSkin[static_cast<std::size_t>(a)]);
    if (b >= 0 && b < static_cast<int>(CarSkin.size()))
        if (Renderer* car = CarRenderer.get()) car->setMaterial(CarSkin[static_cast<std::size_t>(b)]);
}

void Ai_guns_list::SpawnRandomEnemy(int i) { receive(i); }

void Ai_guns_list::apply(int i) {
    if (i < 1 || i > 4) return;
    const std::size_t keep = static_cast<std::size_t>(i - 1);
    // Variant 3 keeps index 2 and destroys 0, 1 and 3; entries from index 4 on stay untouched.
    for (std::size_t k = 0; k < 4 && k < WeaponsCar.size(); ++k) {
        GameObject* gun = WeaponsCar[k].get();
        if (!gun) continue;
        if (k == keep) gun->setActive(true);
        else scene().destroy(gun);
    }
    GameObject* gunner = Player.get();
    Transform* seat = keep < CarSet.size() ? CarSet[keep].get() : nullptr;
    if (!gunner || !seat) return;
    gunner->transform().setParent(seat, true);
    gunner->transform().setPositionAndRotation(seat->position(), seat->rotation());
    gunner->setActive(true);
}

} // namespace kv
