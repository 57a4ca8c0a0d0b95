/*
 * Decides whether this client runs an enemy: yes outside a room or without a network view,
 * otherwise only when that view is its own.
 */
#include "ai/EnemyAuthority.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"

namespace kv::ai {

bool runsEnemy(const Component& c) {
    if (!RoomClient::of(c.world()).inRoom()) return true;
    const NetworkView* view = c.gameObject().getComponentInParent<NetworkView>();
    return !view || view->isMine();
}

} // namespace kv::ai
