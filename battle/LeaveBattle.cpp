#include "battle/LeaveBattle.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/client/RoomClient.h"

namespace kv {

Coroutine leaveRoomThenLoad(World& world, int buildIndex) {
    RoomClient& room = RoomClient::of(world);
    if (room.inRoom() && room.leaveRoom()) {
        // Bounded for a lost server: the load below goes ahead either way.
        const double giveUp = Time::unscaledTime() + 5.0;
        co_await waitUntil([&room, giveUp] { return !room.inRoom() || Time::unscaledTime() >= giveUp; });
    }
    world.loadScene(buildIndex);
}

} // namespace kv
