#pragma once
// The water volume. Vehicles (colliders tagged "Toyota16", "Serlion", "TF" or "Toyota27") float
// in it: their body's gravity is off while they are in. A soldier's head in it drowns slowly
// ("ChangeHealth" of damage / -500 every frame, sent upward from the head). An enemy chaser
// that drives in is put back at one of EnemySpawnPoints. Below the surface (camera height 15)
// the fog comes on. The volume keeps every body and every head that is in it, each counted by
// its colliders, so two vehicles or two soldiers in the water are each let go on their own.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Rigidbody;
class ThirdPersonUserControl;

class cars_mass_down : public Component {
public:

    Ref<Rigidbody> car_rigidbody; // the last vehicle body that came in
    float Force = 0;              // not read
    Ref<Transform> player;        // the main camera, refreshed every frame
    Ref<ThirdPersonUserControl> _playerHealthScript;
    Ref<GameObject> _player; // the last head that came in
    float damage = 1;
    Ref<GameObject> EnemyPrefab;
    Ref<Rigidbody> enemyRigidBody;
    std::vector<Ref<Transform>> EnemySpawnPoints;
    // The camera heights at which the fog comes on and goes off (under the water's surface);
    // between the two the fog keeps its state. A scene whose water lies elsewhere sets them.
    float fogOnAtOrBelow = 15.0f;
    float fogOffAtOrAbove = 15.01f;

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void EnemyOutOfWater();

    // What the water holds now.
    std::size_t floatingBodies() const { return bodies_.size(); }
    std::size_t headsUnder() const { return heads_.size(); }

private:
    template <class T>
    struct Held {
        Ref<T> what;
        int colliders = 0;
    };
    std::vector<Held<Rigidbody>> bodies_;
    std::vector<Held<GameObject>> heads_;
};

} // namespace kv
