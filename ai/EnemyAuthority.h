#pragma once
// Online an enemy is one battle for the whole room: its brain, gun and spawners run on the copy
// held by the enemy's owner (the master client for enemies placed in the map and for the
// successors it creates); the other copies follow its streams. Offline, and for an enemy
// without a network view, the local copy runs.

namespace kv {

class Component;

namespace ai {

// Whether this client runs the behaviour of the enemy `c` belongs to (the nearest network view
// at or above it decides).
bool runsEnemy(const Component& c);

} // namespace ai
} // namespace kv
