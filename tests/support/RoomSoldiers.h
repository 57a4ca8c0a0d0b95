#pragma once
// The players' soldiers in a room of game clients, found by the client that made them.

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/client/NetworkView.h"
#include "tests/support/ClientWorlds.h"

namespace kv::test {

// The soldier (tagged "Player") that client `owner` made, as client `world` sees it; null while
// it has not come there, or is on its way out.
inline GameObject* soldierOf(ClientWorlds& room, int world, int owner) {
    const int actor = room.client(owner).localActor();
    for (GameObject* o : room.world(world).scene().findAllWithTag(names::tag::Player))
        if (auto* v = o->getComponent<NetworkView>(); v && v->ownerActor() == actor && !o->isDestroyed()) return o;
    return nullptr;
}

} // namespace kv::test
