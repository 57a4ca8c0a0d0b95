/*
 * Draws a cabin variant at start and, once the base class accepts one, activates or destroys the
 * cabin part.
 */
#include "ai/Serlion_Gabina.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace kv {

void Serlion_Gabina::describe(Operations<Serlion_Gabina>& ops) {
    ops.network(names::net::SpawnRandomEnemy, &Serlion_Gabina::SpawnRandomEnemy);
}

// The upper bound is exclusive, so the draw is 1 to 4.
void Serlion_Gabina::start() { choose(Random::range(1, 5)); }

void Serlion_Gabina::SpawnRandomEnemy(int i) { receive(i); }

void Serlion_Gabina::apply(int i) {
    GameObject* cabin = GabinaUpPart.get();
    if (!cabin) return;
    if (i == 1 || i == 4) cabin->setActive(true);
    else if (i == 2 || i == 3) scene().destroy(cabin);
}

} // namespace kv
