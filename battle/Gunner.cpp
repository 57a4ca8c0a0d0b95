/*
 * Finds gunners by their interface on the scene's objects and passes each the same flag, skipping
 * objects already destroyed.
 */
#include "battle/Gunner.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace kv {

void setGunnersCanFire(Scene& scene, bool on) {
    for (GameObject* o : scene.objects()) {
        if (o->isDestroyed()) continue;
        for (Gunner* g : o->getComponents<Gunner>()) g->setCanFire(on);
    }
}

} // namespace kv
