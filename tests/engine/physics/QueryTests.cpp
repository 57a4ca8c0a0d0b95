/*
 * Checks the static Physics queries (rays, swept spheres, lines and overlaps) against small scenes
 * whose answers can be worked out by hand. Boxes are mostly placed along +z, so a hit distance is
 * the box's centre less half its depth. Filtering by trigger, layer and distance is tested by
 * changing one argument at a time over the same scene. Layer collisions and the trigger default
 * are set through static calls rather than the fixture, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMaterial.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace kv::test {
namespace {

using Queries = PhysicsFixture;

TEST_F(Queries, RaycastHitsTriggersByDefaultAndSkipsThemWhenAsked) {
    GameObject& water = make("water", {0, 0, 5});
    box(water, {4, 4, 1}, true);
    GameObject& wall = make("wall", {0, 0, 10});
    box(wall, {4, 4, 1});

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "water");
    // The water is 1 deep around z = 5, so its front face is at 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);

    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::Infinity, LayerMask::defaultRaycastLayers(),
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name(), "wall");

    // Changes the default for queries that don't say how to treat triggers. The explicit Collide
    // below must still win over it.
    Physics::setQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "wall");
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::all(), QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject()->name(), "water");
    // Put back so that later tests see triggers by default again.
    Physics::setQueriesHitTriggers(true);

    // The nearest face is at 4.5, beyond the limit of 4. A zero direction and a negative length
    // must also give a plain miss.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 4.0f)); // too short
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}));       // no direction
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
}

TEST_F(Queries, HitGivesTheMaterialNameAndTheBody) {
    GameObject& tank = make("tank", {0, 0, 5});
    body(tank, true);
    GameObject& armour = tw.object("armour");
    // Passing false keeps the local position, so the armour lands on the tank at z = 5 instead of
    // staying at the origin.
    armour.transform().setParent(&tank.transform(), false);
    BoxCollider* b = box(armour, {2, 2, 2});
    b->setMaterial(PhysicsMaterial::make("Metal"));
    GameObject& sand = make("sand", {10, 0, 5});
    box(sand, {2, 2, 2});

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.materialName(), "Metal");
    // The collider is on the child and the body on its parent: the hit names the child as the
    // object, but gives the parent's body and transform.
    EXPECT_EQ(hit.gameObject(), &armour);
    EXPECT_EQ(hit.rigidbody(), tank.getComponent<Rigidbody>());
    EXPECT_EQ(hit.transform(), &tank.transform());

    ASSERT_TRUE(Physics::raycast({10, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.materialName(), "");
    EXPECT_EQ(hit.rigidbody(), nullptr);
    // With no body above the collider, the transform is that of the collider's own object.
    EXPECT_EQ(hit.transform(), &sand.transform());
}

TEST_F(Queries, LayerMasksExcludeLayers) {
    EXPECT_EQ(LayerMask::nameToLayer("Ignore Raycast"), Layers::IgnoreRaycast);
    EXPECT_EQ(LayerMask::nameToLayer("no such layer"), -1);
    LayerMask::setLayerName(9, "Vehicle");
    // A mask has one bit per layer: Vehicle is bit 9 and Water bit 4, so the value is 512 + 16 =
    // 528.
    EXPECT_EQ(LayerMask::getMask({"Vehicle", "Water"}).value, (1u << 9) | (1u << 4));
    EXPECT_FALSE(LayerMask::allBut({9}).contains(9));
    EXPECT_TRUE(LayerMask::allBut({9}).contains(8));

    GameObject& hidden = make("hidden", {0, 0, 3});
    hidden.setLayer(Layers::IgnoreRaycast);
    box(hidden, {2, 2, 1});
    GameObject& car = make("car", {0, 0, 6});
    car.setLayer(9);
    box(car, {2, 2, 1});
    GameObject& wall = make("wall", {0, 0, 9});
    box(wall, {2, 2, 1});

    RaycastHit hit;
    // Three boxes stand in line at z = 3, 6 and 9. Each mask below lets through a different
    // nearest one: the car, then the wall, then the hidden box.
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), &car) << "Ignore Raycast is not in the default mask";
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::allBut({9, Layers::IgnoreRaycast})));
    EXPECT_EQ(hit.gameObject(), &wall);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::all()));
    EXPECT_EQ(hit.gameObject(), &hidden);
    // The sphere covers z = 5.5 to 6.5 and reaches only the car, so the count shows whether layer
    // 9 was let through.
    EXPECT_EQ(Physics::overlapSphere({0, 0, 6}, 0.5f, LayerMask::allBut({9})).size(), 0u);
    EXPECT_EQ(Physics::overlapSphere({0, 0, 6}, 0.5f).size(), 1u);
    // A layer moved at run time is picked up at the next step.
    car.setLayer(0);
    // Needed before the query: the collider takes on its object's new layer during the step.
    step();
    EXPECT_EQ(Physics::overlapSphere({0, 0, 6}, 0.5f, LayerMask::allBut({9})).size(), 1u);
}

// Builds boxes in a scrambled order at scrambled distances and lists what an overlap finds.
std::vector<std::string> overlapNames() {
    // Builds a separate world for each call, so two calls compare two independent builds of the
    // same scene.
    TestWorld tw(0.02f);
    const float xs[] = {3, -1, 2, 0.5f, -2.5f, 1};
    int i = 0;
    for (float x : xs) {
        GameObject& o = tw.object("box" + std::to_string(i++));
        o.transform().setPosition({x, 0, 0});
        o.addComponent<BoxCollider>(Vec3{0.5f, 0.5f, 0.5f});
    }
    tw.frames(1);
    std::vector<std::string> names;
    // The farthest box is centred at x = 3, well inside the radius of 4, so all six should be
    // found.
    for (Collider* c : Physics::overlapSphere({0, 0, 0}, 4.0f)) names.push_back(c->gameObject().name());
    return names;
}

TEST_F(Queries, OverlapSphereOrderIsStable) {
    std::vector<std::string> first = overlapNames();
    // The expected order is that of creation, not of distance: box3, at x = 0.5, is the nearest
    // but comes fourth.
    EXPECT_EQ(first, (std::vector<std::string>{"box0", "box1", "box2", "box3", "box4", "box5"}));
    EXPECT_EQ(overlapNames(), first);
}

TEST_F(Queries, RaycastAllAndSphereCastAllComeNearestFirstOncePerCollider) {
    // Created out of order, so a result in creation order would fail the nearest-first checks.
    for (int z : {9, 3, 6}) {
        GameObject& o = make("wall" + std::to_string(z), {0, 0, static_cast<float>(z)});
        box(o, {2, 2, 0.5f});
    }
    auto hits = Physics::raycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject()->name(), "wall3");
    EXPECT_EQ(hits[1].gameObject()->name(), "wall6");
    EXPECT_EQ(hits[2].gameObject()->name(), "wall9");
    EXPECT_NEAR(hits[1].distance, 5.75f, 1e-3f);

    // The sphere touches a face 0.5 before its centre gets there: at 2.25, 5.25 and 8.25. The
    // limit of 7 leaves out the last wall.
    auto swept = Physics::sphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 7.0f);
    ASSERT_EQ(swept.size(), 2u);
    EXPECT_EQ(swept[0].gameObject()->name(), "wall3");
    EXPECT_NEAR(swept[0].distance, 2.25f, 1e-2f);

    RaycastHit hit;
    // The box ends at x = 1 and the sphere reaches in to 0.8, so it clips the edge that a ray at
    // 1.3 misses.
    ASSERT_TRUE(Physics::sphereCast({1.3f, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "wall3"); // the ray alone would pass beside it
    EXPECT_FALSE(Physics::raycast({1.3f, 0, 0}, {0, 0, 1}));

    // A linecast takes an end point, not a direction. The front face is at 2.75, so a line ending
    // at 4 crosses it and one ending at 2.5 does not.
    EXPECT_TRUE(Physics::linecast({0, 0, 0}, {0, 0, 4}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "wall3");
    EXPECT_FALSE(Physics::linecast({0, 0, 0}, {0, 0, 2.5f}));
}

TEST_F(Queries, ARayStartingInsideAColliderDoesNotHitIt) {
    GameObject& soldier = make("soldier", {0, 1, 0});
    soldier.addComponent<CapsuleCollider>(0.4f, 1.8f);
    GameObject& target = make("target", {0, 1, 10});
    box(target, {1, 1, 1});
    RaycastHit hit;
    // The ray starts at the centre of the capsule, so whoever fires from inside their own collider
    // need not mask it out.
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), &target);
}

TEST_F(Queries, MovedAndResizedCollidersAreSeenWhereTheyAreNow) {
    GameObject& post = make("post", {0, 0, 5});
    auto* cap = post.addComponent<CapsuleCollider>(0.5f, 4.0f);
    EXPECT_TRUE(Physics::raycast({0, 1.8f, 0}, {0, 0, 1}));
    // No step is run between the resize and the next query, so a new size must count at once. The
    // capsule shrinks from 2 above its centre to 1, which puts the ray at 1.8 above it and leaves
    // 0.8 inside.
    cap->setHeight(2.0f); // the soldier's capsule halved in a seat
    EXPECT_FALSE(Physics::raycast({0, 1.8f, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::raycast({0, 0.8f, 0}, {0, 0, 1}));

    post.transform().setPosition({20, 0, 5});
    step();
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::raycast({20, 0, 0}, {0, 0, 1}));
}

// No collider is added and no step is run, so the queries must return false or an empty list
// without relying on any earlier setup.
TEST_F(Queries, NoPhysicsInTheSceneHitsNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_TRUE(Physics::overlapSphere({0, 0, 0}, 10).empty());
    EXPECT_TRUE(Physics::raycastAll({0, 0, 0}, {1, 0, 0}).empty());
}

TEST_F(Queries, IgnoredLayerPairsDoNotCollide) {
    Physics::ignoreLayerCollision(8, 9);
    // Set as (8, 9) and read as (9, 8): the order of the two layers must not matter.
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 8));
    floor();
    GameObject& a = make("a", {0, 0.5f, 0});
    a.setLayer(8);
    box(a, {1, 1, 1});
    GameObject& b = make("b", {0, 2, 0});
    b.setLayer(9);
    box(b, {1, 1, 1});
    body(b);
    step(100);
    // Resting on the lower box would leave the centre at y = 1.5, and resting on the floor at 0.5.
    // The floor keeps its own layer, so it still stops the falling box.
    EXPECT_LT(b.transform().position().y, 0.6f) << "fell through the ignored layer onto the floor";
    // The ignored pair is cleared again so that it does not carry over into other tests.
    Physics::ignoreLayerCollision(8, 9, false);
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(8, 9));
}

TEST_F(Queries, GroundBoxesOfAnySizeAnswerRaysExactly) {
    struct Case {
        float size;
    };
    for (Case c : {Case{10}, Case{100}, Case{400}, Case{2000}}) {
        GameObject& ground = make("ground", {0, -0.5f, 0});
        box(ground, {c.size, 1, c.size});
        step();
        // The starts scale with the box and stay within its half size: for 2000 the last one is at
        // x = -980 of 1000. This tests precision far from the centre as well as over it.
        for (Vec3 from : {Vec3{0, 3, 0}, Vec3{c.size * 0.3f, 3, -c.size * 0.4f}, Vec3{-c.size * 0.49f, 3, 1}}) {
            RaycastHit hit;
            ASSERT_TRUE(Physics::raycast(from, {0, -1, 0}, hit, 10.0f)) << "size " << c.size;
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f) << "size " << c.size;
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f) << "size " << c.size;
        }
        // Every ground has its top at the same height, so an old one left in place could answer
        // rays meant for the next. It is destroyed and a step is run before the next is built.
        destroy(&ground);
        step();
    }
}

} // namespace
} // namespace kv::test
