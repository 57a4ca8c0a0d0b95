#pragma once
// Key E switches among several vehicles: the next vehicle (wrapping) takes the current one's
// place and heading, the next character appears one unit ahead and two to the left of it, and
// the next camera comes on, at most once every spawnPeriod seconds. The lists of characters and
// cameras are the DriverManager's (the object named "DriverManager").

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {

class DriverManager;
class GameObject;

class CarSwitcher : public Component {
public:
    std::vector<Ref<GameObject>> cars;
    Ref<GameObject> car; // switching works while this is active in the hierarchy
    int m_CurrentActiveCar = 0;
    int m_CurrentActiveCharacter = 0;
    int m_CurrentActiveCamera = 0;
    Vec3 savedPosition{};
    Vec3 savedRotation{}; // Euler angles, degrees
    Vec3 spawnPosition{};
    float spawnPeriod = 5;
    float nextSpawnTime = 0;
    float spawnDistance = -2;
    Ref<DriverManager> driverManager;

    void awake() override;
    void fixedUpdate() override;

    // Switches to the next vehicle, character and camera. Empty lists switch nothing.
    void OlSwitcheroo();
};

} // namespace kv
