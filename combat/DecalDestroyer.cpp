/*
 * Waits in a coroutine, then removes the object through the room or from the local scene.
 */
#include "combat/DecalDestroyer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"

namespace kv {

void DecalDestroyer::start() { startCoroutine(removeLater()); }

Coroutine DecalDestroyer::removeLater() {
    co_await wait(lifeTime);
    GameObject& self = gameObject();
    RoomClient& room = RoomClient::of(world());
    NetworkView* view = self.getComponent<NetworkView>();
    // Decided after the wait, so room membership and ownership count as they stand at removal
    // time.
    if (room.inRoom() && view && view->viewId != 0 && view->isMine()) room.destroy(&self);
    else scene().destroy(&self);
}

} // namespace kv
