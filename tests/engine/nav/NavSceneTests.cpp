#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

// The navmesh comes from the scene's static colliders: a wall blocks, a trigger volume and a
// dynamic body do not, and a removed object is gone from the bake.
TEST(NavigationScene, BakesFromTheStaticCollidersOfTheScene) {
    TestWorld w;
    NavMeshAgent* agent = nullptr;
    w.load([&](Scene& s) {
        GameObject& floor = s.createObject("floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>(Vec3{40, 1, 40});
        GameObject& wall = s.createObject("wall");
        wall.transform().setPosition({0, 1.5f, 0});
        wall.addComponent<BoxCollider>(Vec3{16, 3, 1});
        // A trigger volume and a crate on a body across the way round on the left.
        GameObject& zone = s.createObject("zone");
        zone.transform().setPosition({-11, 1.5f, 0});
        zone.addComponent<BoxCollider>(Vec3{6, 3, 6})->setTrigger(true);
        GameObject& crate = s.createObject("crate");
        crate.transform().setPosition({-11, 0.5f, 4});
        crate.addComponent<BoxCollider>(Vec3{6, 1, 1});
        crate.addComponent<Rigidbody>()->setKinematic(false);
        // A block the scene removes before anything needs the navmesh.
        GameObject& gone = s.createObject("gone");
        gone.transform().setPosition({10, 1.5f, -8});
        gone.addComponent<BoxCollider>(Vec3{2, 3, 2});
        s.destroy(&gone);

        GameObject& o = s.createObject("walker");
        o.transform().setPosition({0, 0, -5});
        agent = o.addComponent<NavMeshAgent>();
    });
    w.frame(); // the removal takes effect at the end of the frame
    NavigationWorld& nav = w.scene().system<NavigationWorld>();
    EXPECT_TRUE(nav.samplePosition({-11, 0, 0}, {0.2f, 0.5f, 0.2f})) << "a trigger volume does not block";
    EXPECT_TRUE(nav.samplePosition({-11, 0, 4}, {0.2f, 0.5f, 0.2f})) << "a dynamic body does not block";
    EXPECT_TRUE(nav.samplePosition({10, 0, -8}, {0.2f, 0.5f, 0.2f})) << "a removed object is not baked";
    EXPECT_FALSE(nav.samplePosition({0, 0, 0}, {0.2f, 0.5f, 0.2f})) << "the wall blocks";

    ASSERT_TRUE(agent->setDestination({0, 0, 5}));
    for (int i = 0; i < 60 * 15; ++i) {
        w.frame();
        Vec3 p = agent->transform().position();
        ASSERT_FALSE(std::fabs(p.x) < 8 && std::fabs(p.z) < 0.5f) << "frame " << i << " at " << p;
    }
    EXPECT_LT(Vec3::distance(agent->transform().position(), {0, 0, 5}), 0.05f);
}
