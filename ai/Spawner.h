#pragma once
// Releases a template every `spawnFrequency` seconds while it moves along its own forward axis
// and turns about its vertical axis (per frame, not scaled by time), so it circles. Online only
// the copy of the room's master (the enemies' owner) spawns, as a networked creation every
// client shares; offline, or for a template that cannot be shared, the spawn is local.

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace kv {

class Spawner : public Component {
public:
    const Template* templateToSpawn = nullptr;
    // Seconds between spawns.
    float spawnFrequency = 6;
    bool spawnOnStart = false;
    bool move = true; // not read
    // Units and degrees per frame.
    float moveAmount = 5;
    float turnAmount = 5;
    float spawnTimer = 0;

    void start() override;
    void update() override;

private:
    void spawn();
    bool spawnsHere() const;
};

} // namespace kv
