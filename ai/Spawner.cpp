#include "ai/Spawner.h"

#include "ai/EnemyAuthority.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"

namespace kv {

void Spawner::start() {
    if (spawnOnStart) spawn();
}

// A spawner of the map's own (no network view) is every client's; its spawns are the room's,
// so only the master client's copy makes them, or each client would add its own.
bool Spawner::spawnsHere() const {
    RoomClient& room = RoomClient::of(world());
    if (room.inRoom() && !gameObject().getComponentInParent<NetworkView>()) return room.isMasterClient();
    return ai::runsEnemy(*this);
}

void Spawner::update() {
    if (!spawnsHere()) return;
    spawnTimer += Time::deltaTime();
    if (spawnTimer >= spawnFrequency) {
        spawnTimer = 0;
        spawn();
    }
    transform().translate(Vec3::forward() * moveAmount, Space::Self);
    transform().rotate(Vec3::up(), turnAmount, Space::Self);
}

void Spawner::spawn() {
    if (!templateToSpawn || !spawnsHere()) return;
    RoomClient& room = RoomClient::of(world());
    if (room.inRoom()) room.instantiate(templateToSpawn->name, transform().position(), Quat::identity());
    else scene().instantiate(*templateToSpawn, transform().position(), Quat::identity());
}

} // namespace kv
