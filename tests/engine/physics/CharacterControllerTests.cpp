/*
 * Drives a CharacterController through a real physics world and checks where it ends up and what
 * it reports. The fixture lays a floor and puts one walker just above it. Tests then add obstacles
 * and either call move() directly or go through walk(), which pairs a small move with one physics
 * step. Results are read from the walker's transform, the collision flags, physics queries and
 * callbacks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/TriggerRecorder.h"

namespace kv::test {
namespace {

class Controller : public PhysicsFixture {
protected:
    // The capsule is 2 high and centred 1 above the transform, so its bottom lies at the
    // transform's own position. That is why feet() can return the position unchanged.
    Controller() {
        floor();
        walker = &make("walker", {0, 0.08f, 0});
        cc = walker->addComponent<CharacterController>();
        cc->setCenter({0, 1, 0});
        cc->setRadius(0.4f);
        cc->setHeight(2);
    }
    // Walks at `speed` (per second) for `seconds`, pressed to the ground as the walkers do.
    void walk(const Vec3& speed, float seconds, bool* alwaysGrounded = nullptr) {
        // Rounds rather than truncates, since 0.02 is not exact in float: 1 second must give 50
        // moves, not 49.
        int n = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < n; ++i) {
            // move() takes a displacement, not a speed, so both parts are scaled by the step. The
            // downward part is 0.2 per call.
            cc->move(speed * kStep + Vec3(0, -10.0f * kStep, 0));
            // The flag is only ever cleared, so the caller must set it to true first. It is read
            // after the move and before the step.
            if (alwaysGrounded && !cc->isGrounded()) *alwaysGrounded = false;
            step(1);
        }
    }
    Vec3 feet() const { return walker->transform().position(); }

    GameObject* walker;
    CharacterController* cc;
};

TEST_F(Controller, StandsOnTheGroundAndMovesFreely) {
    walk({0, 0, 2}, 1.0f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(feet().z, 2.0f, 0.01f);
    EXPECT_NEAR(feet().y, cc->skinWidth(), 0.01f);
    // Velocity comes back per second, although each move asked for only 0.04.
    EXPECT_NEAR(cc->velocity().z, 2.0f, 0.01f);
}

struct StepCase {
    float height;
    bool climbs;
};

class Steps : public Controller, public ::testing::WithParamInterface<StepCase> {};

// The ledge is 2 deep around z = 3, so its front face is at z = 2. The walk asks for 4 units: a
// climbed step leaves the feet on top, past z = 3, while a blocked one stops the centre a radius
// short of the face, near 1.6. The step offset is left at its default, which the cases expect to
// lie between 0.25 and 0.5.
TEST_P(Steps, ClimbsOnlyStepsLowerThanTheStepOffset) {
    GameObject& ledge = make("ledge", {0, GetParam().height * 0.5f, 3});
    box(ledge, {4, GetParam().height, 2});
    walk({0, 0, 2}, 2.0f);
    if (GetParam().climbs) {
        EXPECT_GT(feet().z, 3.0f);
        EXPECT_NEAR(feet().y, GetParam().height + cc->skinWidth(), 0.02f);
        EXPECT_TRUE(cc->isGrounded());
    } else {
        EXPECT_LT(feet().z, 2.0f - cc->radius() + 0.01f);
        EXPECT_NEAR(feet().y, cc->skinWidth(), 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, Steps,
                         ::testing::Values(StepCase{0.1f, true}, StepCase{0.25f, true}, StepCase{0.5f, false},
                                           StepCase{1.0f, false}));

TEST_F(Controller, StopsAtAWallAndSlidesAlongIt) {
    GameObject& wall = make("wall", {0, 1.5f, 3});
    box(wall, {20, 3, 0.5f});
    walk({0, 0, 3}, 2.0f);
    // The wall's near face is at 3 - 0.25 = 2.75, so with radius 0.4 the centre may not pass 2.35.
    // The next check allows a gap of the skin width plus 0.02.
    EXPECT_LE(feet().z, 2.75f - cc->radius() + 1e-3f);
    EXPECT_GT(feet().z, 2.75f - cc->radius() - cc->skinWidth() - 0.02f);
    EXPECT_TRUE(hasFlag(cc->collisionFlags(), CollisionFlags::Sides));

    float x0 = feet().x;
    walk({2, 0, 2}, 1.0f);
    EXPECT_NEAR(feet().x - x0, 2.0f, 0.05f) << "the part along the wall is kept";
    EXPECT_LE(feet().z, 2.75f - cc->radius() + 1e-3f);
}

TEST_F(Controller, StaysGroundedWalkingDownAGentleSlope) {
    // A 15 degree ramp falling towards +z, from y = 0 down to y = -2.68 over 10 m.
    GameObject& ramp = make("ramp", {0, 0, 0});
    float drop = 10.0f * std::tan(15.0f * Mathf::Deg2Rad);
    // The triangles are wound so that the cross product of their edges points up, out of the
    // walking side.
    ramp.addComponent<MeshCollider>(std::vector<Vec3>{{-5, 0, 0}, {5, 0, 0}, {5, -drop, 10}, {-5, -drop, 10}},
                                    std::vector<int>{0, 3, 2, 0, 2, 1});
    walker->transform().setPosition({0, 0.1f, 0.5f});
    // The floor's top at y = 0 would cover the falling ramp and carry the walker, so it is moved
    // far below, and a step is run before walking.
    tw.scene().find("floor")->transform().setPosition({0, -20, 0});
    step(1);
    bool grounded = true;
    walk({0, 0, 0.1f}, 0.2f); // settle onto the ramp
    // Each move goes 0.08 forward, where the ramp drops about 0.021. The 0.2 downward push is
    // larger, so contact should hold throughout.
    walk({0, 0, 4}, 2.0f, &grounded);
    EXPECT_TRUE(grounded);
    EXPECT_GT(feet().z, 8.0f);
    EXPECT_LT(feet().y, -1.8f);
}

TEST_F(Controller, DoesNotPassThroughAThinWallAtHighSpeed) {
    GameObject& wall = make("wall", {0, 1.5f, 5});
    box(wall, {20, 3, 0.05f});
    // One move of 40 units against a wall 0.05 thick: testing only the end position would miss it,
    // so the path itself has to be checked.
    cc->move({0, 0, 40});
    EXPECT_LT(feet().z, 5.0f - cc->radius());
    EXPECT_TRUE(hasFlag(cc->collisionFlags(), CollisionFlags::Sides));
}

TEST_F(Controller, HitsTheCeilingAndIsSeenByQueriesAndTriggers) {
    GameObject& roof = make("roof", {0, 3, 0});
    box(roof, {4, 0.5f, 4});
    // The head starts at 2.08 and would rise to 4.08, but the roof's underside is at 3 - 0.25 =
    // 2.75.
    cc->move({0, 2, 0});
    EXPECT_TRUE(hasFlag(cc->collisionFlags(), CollisionFlags::Above));
    EXPECT_LT(feet().y + 2, 2.75f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 1, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), cc);

    GameObject& zone = make("zone", {0, 1, 4});
    box(zone, {2, 2, 2}, true);
    auto* rec = zone.addComponent<TriggerRecorder>();
    cc->move({0, -1, 0});
    walk({0, 0, 4}, 1.0f);
    // The walk ends inside the zone, which spans z = 3 to 5, so many steps overlap it, yet
    // entering counts once.
    EXPECT_EQ(rec->count("TriggerEnter"), 1);
}

TEST_F(Controller, BlocksBodiesWithoutBeingPushed) {
    GameObject& crate = make("crate", {0, 1, 4});
    box(crate, {1, 1, 1});
    body(crate, false, false)->setVelocity({0, 0, -6});
    step(60);
    // Unhindered, the crate would travel 7.2 units in 60 steps and end behind the walker. Contact
    // is at 0.4 + 0.5 = 0.9, and the bound leaves 0.05 of slack.
    EXPECT_GT(crate.transform().position().z, cc->radius() + 0.45f) << "stopped at the capsule";
    EXPECT_NEAR(feet().z, 0.0f, 1e-4f);
    EXPECT_NEAR(feet().y, 0.08f, 1e-4f);
}

TEST_F(Controller, AGroundProbeFromInsideTheCapsuleFindsTheGroundNotTheCapsule) {
    RaycastHit hit;
    // The sphere starts at the capsule's centre with the same radius, so it begins inside the
    // collider it must not report. The floor is reached after about 1.08 - 0.4 = 0.68, within the
    // cast length of 1.
    ASSERT_TRUE(Physics::sphereCast(feet() + Vec3(0, 1, 0), cc->radius(), Vec3::down(), hit, cc->height() * 0.5f,
                                    LayerMask::all(), QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name(), "floor");
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

// Keeps one name per callback, so a name may appear repeatedly. The test therefore searches the
// list instead of comparing it whole.
struct HitLog : Component, ControllerColliderHitReceiver {
    void onControllerColliderHit(const ControllerColliderHit& h) override { names.push_back(h.gameObject()->name()); }
    std::vector<std::string> names;
};

TEST_F(Controller, ReportsWhatItTouches) {
    auto* log = walker->addComponent<HitLog>();
    GameObject& wall = make("wall", {0, 1.5f, 1});
    box(wall, {4, 3, 0.2f});
    // A single diagonal move has to meet both: it goes down 0.1 from a start of 0.08, and forward
    // 2 towards a wall face at z = 0.9.
    cc->move({0, -0.1f, 2});
    EXPECT_NE(std::find(log->names.begin(), log->names.end(), "wall"), log->names.end());
    EXPECT_NE(std::find(log->names.begin(), log->names.end(), "floor"), log->names.end());
}

} // namespace
} // namespace kv::test
