/*
 * Picks out this client's soldier among the objects tagged as players.
 */
#include "hud/LocalSoldier.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/client/NetworkView.h"

namespace kv {

bool playedHere(const GameObject& soldier) {
    const NetworkView* view = soldier.getComponent<NetworkView>();
    // No view means nobody else can own the soldier, so it counts as played here.
    return !view || view->isMine();
}

GameObject* localSoldier(Scene& scene) {
    for (GameObject* o : scene.findAllWithTag(names::tag::Player))
        if (playedHere(*o)) return o;
    return nullptr;
}

} // namespace kv
