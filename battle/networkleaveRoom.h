#pragma once
// Sits on the death camera. When it starts (the player's soldier has died) it stops the enemy
// fire, tidies the cameras and, `lifeTime` seconds later, ends the battle.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class networkleaveRoom : public Component {
    KV_OPERATIONS(networkleaveRoom)
public:
    // Seconds before the battle ends.
    float lifeTime = 10;
    // The death cameras found at start; only the first is kept.
    std::vector<Ref<GameObject>> Deathcams;

    void start() override;

    // Buttons of the death screen.
    void NetworkScene();
    void Map1Scene();

private:
    Coroutine gameOver();
};

} // namespace kv
