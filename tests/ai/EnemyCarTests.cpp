// The enemy vehicle as the battle maps have it: it drives the map's enemy loop once the fight
// starts, and carries one gun, its gunner, a marker and its health.
#include <gtest/gtest.h>

#include "ai/Ai_Weapon.h"
#include "combat/AiCarHealth.h"
#include "content/BattleContent.h"
#include "content/Content.h"
#include "engine/vehicle/AICarController.h"
#include "engine/vehicle/CarController.h"
#include "tests/ai/AiTestScene.h"

using namespace kv;
using namespace kv::test;

namespace {

// Distance over the ground only: y is dropped, so a car body riding above a waypoint at height 0
// is not counted as farther from it.
float flat(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, 0, a.z - b.z}.magnitude(); }

} // namespace

TEST(EnemyCar, DrivesTheMapsLoopOnceTheFightStarts) {
    AiWorld w;
    content::registerAll();
    GameObject* car = nullptr;
    const Vec3 loop[4] = {{60, 0, 0}, {60, 0, 60}, {0, 0, 60}, {0, 0, 0}};
    w.load([&](Scene& s) {
        GameObject& g = s.createObject("ground");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>(Vec3{400, 1, 400});
        addBattle(s, true, {-300, 2, -300});
        GameObject& route = s.createObject(content::kEnemyWaypoints);
        // The points hang under the route object and the test never hands them to the car, so the
        // four waypoints checked below are ones the driver got by itself.
        for (const Vec3& p : loop) s.createObject("wp", &route.transform()).transform().setPosition(p);
        car = s.instantiate(*Templates::find(content::kEnemyTemplate), {0, 0, 0}, Quat::euler(0, 90, 0));
    });
    ASSERT_TRUE(car);
    auto* driver = car->getComponent<AICarController>();
    ASSERT_EQ(driver->waypoints.size(), 4u);
    w.frames(2);
    int guns = 0;
    for (Ai_Weapon* gun : car->getComponentsInChildren<Ai_Weapon>(false)) {
        ++guns;
        EXPECT_FALSE(gun->idle());
    }
    EXPECT_EQ(guns, 1) << "one gun variant kept";
    // Holds the closest approach to each point over the whole run, so the car may pass a waypoint
    // at any time and need not be near it at the end.
    float nearest[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    for (int i = 0; i < 64 * 60; ++i) {
        w.frame();
        for (int k = 0; k < 4; ++k) nearest[k] = std::min(nearest[k], flat(car->transform().position(), loop[k]));
    }
    EXPECT_TRUE(driver->engineRunning());
    // The fourth point is left out because the car starts on it, at (0, 0, 0), so its closest
    // approach would pass without any driving.
    for (int k = 0; k < 3; ++k) EXPECT_LT(nearest[k], driver->nextWaypointDistance + 1) << "waypoint " << k;
}
