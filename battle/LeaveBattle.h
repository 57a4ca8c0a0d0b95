#pragma once
// Leaving a battle played in a room: this client leaves the room first and then loads the
// scene on its own, so a leaving master client does not take the others with it.

#include "engine/core/Coroutine.h"

namespace kv {

class World;

// Leaves the room (waiting at most a few seconds for the server's answer) and loads
// `buildIndex` here. Out of a room it only loads.
Coroutine leaveRoomThenLoad(World& world, int buildIndex);

} // namespace kv
