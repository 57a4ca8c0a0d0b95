/*
 * Drives rigid bodies, colliders and joints through the physics fixture and checks their motion
 * against hand-worked numbers. Tests set up objects, step the world and read poses and velocities
 * back; a step is 0.02 s, so step(50) is one second. Bodies start with a mass of 1 unless a test
 * sets another, which is why impulses and speeds often share a number. The last tests cover what
 * must not carry over: settings changed on a pooled body and objects left by an unloaded scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace kv::test {
namespace {

using Bodies = PhysicsFixture;

TEST_F(Bodies, FallsUnderGravityAndWritesItsPoseBack) {
    GameObject& ball = make("ball", {0, 100, 0});
    ball.addComponent<SphereCollider>(0.5f);
    Rigidbody* rb = body(ball);
    step(50);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);
    // One second of free fall is 0.5 * 9.81 = 4.905 m. The tolerance leaves room for adding it up
    // in steps: with velocity updated before position, 50 steps give 9.81 * 0.02 * 0.02 * 1275 =
    // 5.003 m.
    EXPECT_NEAR(ball.transform().position().y, 100 - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(rb->position(), ball.transform().position());

    // Moving the transform teleports the body, keeping its velocity.
    ball.transform().setPosition({5, 50, 5});
    step(1);
    EXPECT_NEAR(ball.transform().position().x, 5.0f, 1e-4f);
    // The kept speed of about 9.81 gains one more step of gravity, so the ball drops 10 * 0.02 =
    // 0.2 m; had it been reset to zero, the ball would still be near 49.996 and fail.
    EXPECT_NEAR(ball.transform().position().y, 50 - 10.0f * 0.02f, 0.01f);

    rb->setUseGravity(false);
    float vy = rb->velocity().y;
    step(10);
    EXPECT_NEAR(rb->velocity().y, vy, 1e-3f);
}

struct ModeCase {
    ForceMode mode;
    float expectedDv; // for 10 units on a 2 kg body over one 0.02 s step
};

class ForceModes : public PhysicsFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModes, ChangeVelocityAsTheirUnitsSay) {
    GameObject& o = make("o", {0, 0, 0});
    box(o, {1, 1, 1});
    Rigidbody* rb = body(o, false, false);
    rb->setMass(2);
    rb->addForce({10, 0, 0}, GetParam().mode);
    step(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedDv, 1e-3f);
    step(1); // forces last one step; impulses apply once
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedDv, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ForceModes,
                         ::testing::Values(ModeCase{ForceMode::Force, 0.1f}, ModeCase{ForceMode::Acceleration, 0.2f},
                                           ModeCase{ForceMode::Impulse, 5.0f},
                                           ModeCase{ForceMode::VelocityChange, 10.0f}));

TEST_F(Bodies, RelativeForceAndTorqueUseTheBodyAxes) {
    GameObject& o = make("o", {0, 0, 0});
    o.transform().setRotation(Quat::euler(0, 90, 0)); // forward is +x
    box(o, {1, 1, 1});
    Rigidbody* rb = body(o, false, false);
    // Turned 90 degrees about y, the body's own +z points along world +x, so a relative push along
    // z must show up in x and leave z at zero.
    rb->addRelativeForce({0, 0, 4}, ForceMode::VelocityChange);
    rb->addTorque({0, 2, 0}, ForceMode::VelocityChange);
    step(1);
    EXPECT_NEAR(rb->velocity().x, 4.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().y, 2.0f * (1 - 0.05f * 0.02f), 1e-2f);
}

TEST_F(Bodies, ExplosionPushesNearBodiesMoreThanFarOnesAndNothingOutsideTheRadius) {
    const float xs[] = {2, 4, 7};
    Rigidbody* rbs[3];
    for (int i = 0; i < 3; ++i) {
        GameObject& o = make("crate" + std::to_string(i), {xs[i], 0, 0});
        box(o, {1, 1, 1});
        rbs[i] = body(o, false, false);
    }
    // The distance counts to the nearest point of the collider and not to the body's centre. For
    // the first crate that gives 1 - 1.5 / 5 = 0.7 and a speed of 70 at mass 1; measured to the
    // centre at 2 it would be 60.
    for (Rigidbody* rb : rbs) rb->addExplosionForce(100, {0, 0, 0}, 5, 0, ForceMode::Impulse);
    step(1);
    // Nearest faces at 1.5, 3.5 and 6.5: falloff 0.7, 0.3 and none.
    EXPECT_NEAR(rbs[0]->velocity().x, 70.0f, 0.5f);
    EXPECT_NEAR(rbs[1]->velocity().x, 30.0f, 0.5f);
    EXPECT_EQ(rbs[2]->velocity(), Vec3{});
    EXPECT_GT(rbs[0]->velocity().x, rbs[1]->velocity().x);
}

TEST_F(Bodies, ExplosionUpwardsModifierLifts) {
    GameObject& o = make("jeep", {3, 0, 0});
    box(o, {1, 1, 1});
    Rigidbody* rb = body(o, false, false);
    // The blast is level with the crate, so without the upwards modifier of 1 it would push along
    // x alone; the rise comes from the modifier.
    rb->addExplosionForce(50, {0, 0, 0}, 10, 1, ForceMode::Impulse);
    step(1);
    EXPECT_GT(rb->velocity().y, 1.0f);
    EXPECT_GT(rb->velocity().x, 1.0f);
}

TEST_F(Bodies, ConstraintsFreezeAxes) {
    GameObject& o = make("o", {0, 10, 0});
    box(o, {1, 1, 1});
    Rigidbody* rb = body(o);
    rb->setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb->addTorque({5, 5, 5}, ForceMode::VelocityChange);
    rb->addForce({1, 0, 0}, ForceMode::VelocityChange);
    step(25);
    EXPECT_NEAR(o.transform().position().y, 10.0f, 1e-4f);
    EXPECT_NEAR(o.transform().position().x, 0.5f, 0.02f);
    EXPECT_NEAR(Quat::angle(o.transform().rotation(), Quat::identity()), 0.0f, 1e-3f);
}

TEST_F(Bodies, KinematicBodiesFollowMovesAndPushDynamicOnes) {
    floor();
    GameObject& pusher = make("pusher", {-3, 1, 0});
    box(pusher, {1, 2, 4});
    Rigidbody* k = body(pusher, true);
    GameObject& crate = make("crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    body(crate);
    step(10);
    for (int i = 1; i <= 100; ++i) {
        // The target is absolute and given anew before each step: 0.04 m per 0.02 s is 2 m/s. The
        // pusher ends at x = 1 with its front face at 1.5, so a crate of half-width 0.5 pushed
        // ahead of it is at about 2.
        k->movePosition({-3 + 0.04f * static_cast<float>(i), 1, 0});
        step(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(pusher.transform().position().y, 1.0f, 1e-4f) << "no gravity on a kinematic body";
    EXPECT_GT(crate.transform().position().x, 1.2f) << "pushed ahead of the pusher";
}

TEST_F(Bodies, KinematicToggleAndMassChangesTakeEffect) {
    floor();
    GameObject& soldier = make("soldier", {0, 3, 0});
    // Centred 0.9 above the origin with height 1.8, the capsule has its foot at the object's
    // origin, so standing on the floor means y = 0.
    auto* cap = soldier.addComponent<CapsuleCollider>(0.3f, 1.8f, Vec3{0, 0.9f, 0});
    Rigidbody* rb = body(soldier, true);
    rb->setMass(1);
    step(20);
    EXPECT_NEAR(soldier.transform().position().y, 3.0f, 1e-4f);
    cap->setHeight(cap->height() * 0.5f);
    rb->setKinematic(false);
    rb->setMass(15);
    rb->setConstraints(RigidbodyConstraints::FreezeRotation);
    cap->setHeight(cap->height() * 2.0f);
    step(100);
    EXPECT_NEAR(soldier.transform().position().y, 0.0f, 0.05f) << "stands on the floor";
    EXPECT_FLOAT_EQ(rb->mass(), 15.0f);
    rb->setMass(0); // kept positive: never a static body by accident
    EXPECT_GT(rb->mass(), 0.0f);
}

TEST_F(Bodies, ChildCollidersMoveWithTheBodyAndShiftTheCentreOfMass) {
    GameObject& car = make("car", {0, 0, 0});
    // The body comes before its colliders, so the centre of mass has to be worked out again as
    // they are added.
    Rigidbody* rb = body(car, false, false);
    box(car, {2, 1, 4});
    GameObject& gun = tw.object("gun");
    gun.transform().setParent(&car.transform(), false);
    gun.transform().setLocalPosition({0, 0, 3});
    box(gun, {2, 1, 2});
    // Volumes 8 and 4: centroid at z = (0 * 8 + 3 * 4) / 12 = 1.
    EXPECT_NEAR(rb->centerOfMass().z, 1.0f, 1e-4f);
    rb->setCenterOfMass({0, -0.5f, 0});
    EXPECT_NEAR(rb->worldCenterOfMass().y, -0.5f, 1e-4f);
    rb->setVelocity({1, 0, 0});
    step(50);
    EXPECT_NEAR(car.transform().position().x, 1.0f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({1, 0, 10}, {0, 0, -1}, hit));
    // The ray runs down the z axis from 10 and meets the gun first: centre at 3, half-depth 1,
    // face at 4. The hit names the child that holds the collider, not the object with the body.
    EXPECT_EQ(hit.gameObject(), &gun);
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
}

TEST_F(Bodies, JointTiesABodyAndLetsGoWhenRemoved) {
    GameObject& car = make("car", {0, 5, 0});
    box(car, {2, 1, 4});
    Rigidbody* carBody = body(car, true);
    GameObject& soldier = make("soldier", {3, 6, 0});
    soldier.addComponent<CapsuleCollider>(0.3f, 1.8f);
    body(soldier);
    auto* joint = soldier.addComponent<FixedJoint>();
    joint->setConnectedBody(carBody);
    step(50);
    EXPECT_TRUE(joint->active());
    EXPECT_NEAR(soldier.transform().position().y, 6.0f, 0.05f) << "held by the joint";

    // Moved with the connected body.
    for (int i = 1; i <= 50; ++i) {
        carBody->movePosition({0.04f * static_cast<float>(i), 5, 0});
        step(1);
    }
    EXPECT_NEAR(soldier.transform().position().x, 5.0f, 0.1f);

    destroy(joint);
    step(50);
    // With no floor, a second of falling takes it from 6 to about 1.1.
    EXPECT_LT(soldier.transform().position().y, 2.0f) << "falls once the joint is gone";
}

TEST_F(Bodies, ADefaultConfigurableJointOnlyStopsTheTwoBodiesColliding) {
    GameObject& a = make("a", {0, 0, 0});
    box(a, {1, 1, 1});
    body(a, true);
    GameObject& b = make("b", {0.2f, 0, 0});
    box(b, {1, 1, 1});
    Rigidbody* rb = body(b, false, false);
    auto* j = b.addComponent<ConfigurableJoint>();
    j->setConnectedBody(a.getComponent<Rigidbody>());
    // The boxes overlap by 0.8 along x; without the joint the solver would push them apart within
    // these steps.
    step(20);
    EXPECT_NEAR(b.transform().position().x, 0.2f, 1e-3f) << "overlapping but not pushed apart";
    rb->setVelocity({0, 1, 0});
    step(50);
    EXPECT_NEAR(b.transform().position().y, 1.0f, 0.02f) << "every axis free";
}

} // namespace
} // namespace kv::test

namespace kv::test {
namespace {

TEST_F(Bodies, SleepsAndWakesOnForce) {
    floor();
    GameObject& o = make("crate", {0, 0.5f, 0});
    box(o, {1, 1, 1});
    Rigidbody* rb = body(o);
    step(5);
    rb->sleep();
    EXPECT_TRUE(rb->isSleeping());
    step(5);
    EXPECT_TRUE(rb->isSleeping());
    rb->addForce({0, 0, 5}, ForceMode::VelocityChange);
    EXPECT_FALSE(rb->isSleeping());
    step(5);
    EXPECT_GT(o.transform().position().z, 0.1f);
}

// The ball's lowest point starts 5 m above the floor: centre 5.5, radius 0.5. The limits are
// fractions of that, so 0.5 to 1.0 means a rebound of 2.5 to 5 m.
struct BounceCase {
    float bounciness;
    float minRebound, maxRebound; // fraction of the drop height
};

class Bounce : public PhysicsFixture, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(Bounce, MaterialsSetTheRebound) {
    GameObject& f = floor();
    auto mat = PhysicsMaterial::make("Rubber", 0.6f, GetParam().bounciness);
    f.getComponent<BoxCollider>()->setMaterial(mat);
    GameObject& ball = make("ball", {0, 5.5f, 0});
    ball.addComponent<SphereCollider>(0.5f)->setMaterial(mat);
    body(ball);
    step(60); // landed at about 1 s
    // The fall of 5 m takes about 1.01 s, so measuring begins after 60 steps (1.2 s); earlier, the
    // drop itself would count as the highest point.
    float top = 0;
    for (int i = 0; i < 100; ++i) {
        step(1);
        top = std::max(top, ball.transform().position().y - 0.5f);
    }
    EXPECT_GE(top, GetParam().minRebound * 5.0f);
    EXPECT_LE(top, GetParam().maxRebound * 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Physics, Bounce,
                         ::testing::Values(BounceCase{0.0f, 0.0f, 0.05f}, BounceCase{0.9f, 0.5f, 1.0f}));

TEST_F(Bodies, ANonFinitePoseFromGameCodeIsRefused) {
    LogCapture log;
    GameObject& o = make("o", {0, 10, 0});
    box(o, {1, 1, 1});
    body(o, false, false);
    step(1);
    o.transform().setPosition({std::nanf(""), 0, 0});
    step(2);
    EXPECT_TRUE(o.transform().position().isFinite());
    EXPECT_NEAR(o.transform().position().y, 10.0f, 1e-3f);
    EXPECT_EQ(log.count("non-finite pose"), 1);
    // The box must still be found where it was, so the refused pose has not reached the ray
    // queries either.
    EXPECT_TRUE(Physics::raycast({0, 10, -5}, {0, 0, 1}));
}


// What a component does to the physics while its scene unloads, before the other objects'
// colliders and bodies are removed: everything is going anyway.
class UnloadProbe : public Component {
public:
    bool* rayHit = nullptr;
    // Refs and not plain pointers, and tested after get(), since these belong to other objects of
    // the scene that is going.
    Ref<Rigidbody> body;
    Ref<BoxCollider> box;
    void onDisable() override {
        if (!rayHit) return;
        *rayHit = Physics::raycast({0, 10, 0}, {0, -1, 0}, 50.0f);
        if (Rigidbody* b = body.get()) b->setMass(5);
        if (BoxCollider* c = box.get()) c->setTrigger(true);
        // Created in a scene that is already going; it must not end up in the next one, where the
        // collider count is expected to be 2.
        GameObject& late = gameObject().scene().createObject("made while unloading");
        late.addComponent<SphereCollider>(0.5f);
        late.addComponent<Rigidbody>();
    }
};

// A scene unloads in one go: its bodies, joints, wheels and colliders leave the world at once,
// what callbacks do meanwhile finds an empty world and changes nothing, and the next scene's
// physics works from the start.
// A pooled body changed during its last use (a round made heavy and kinematic as it sticks in a
// wall) comes back with the settings it was built with, and falls as a new one does.
TEST_F(Bodies, ABodyBackFromThePoolHasTheSettingsItWasBuiltWith) {
    floor();
    const Template* t = Templates::add("pooled falling crate", [](GameObject& root) {
        root.addComponent<BoxCollider>(Vec3{1, 1, 1});
        auto* rb = root.addComponent<Rigidbody>();
        rb->setMass(2);
        rb->setDrag(0.5f);
    });
    auto fallAfter = [&](GameObject& o, int frames) {
        const float y0 = o.transform().position().y;
        step(frames);
        return y0 - o.transform().position().y;
    };
    Ref<GameObject> first = tw.scene().instantiatePooled(*t, {0, 10, 0}, Quat::identity());
    const float newFall = fallAfter(*first, 10);
    ASSERT_GT(newFall, 0.1f);
    Rigidbody* rb = first->getComponent<Rigidbody>();
    // Each of these differs from what the template or a new body has, so a setting that is not
    // restored shows up below.
    rb->setMass(40);
    rb->setKinematic(true);
    rb->setUseGravity(false);
    rb->setDrag(3);
    rb->setConstraints(RigidbodyConstraints::FreezeAll);
    rb->setCenterOfMass({0, 0.4f, 0});
    tw.scene().destroy(first.get());
    step();
    ASSERT_EQ(tw.scene().pooledCount(*t), 1u);

    GameObject* again = tw.scene().instantiatePooled(*t, {0, 10, 0}, Quat::identity());
    // The same object has to come back; a newly built one would pass the checks below without
    // testing the pool.
    ASSERT_EQ(again, first.get());
    rb = again->getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_TRUE(rb->useGravity());
    EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::None);
    EXPECT_EQ(rb->centerOfMass(), Vec3::zero());
    EXPECT_NEAR(fallAfter(*again, 10), newFall, 1e-4f) << "falls as the new one did";
}

TEST_F(Bodies, UnloadingASceneLetsItsWorldGoAtOnceAndTheNextSceneSteps) {
    // Starts as true, so the test also fails if the probe's callback does not run.
    bool rayHit = true;
    tw.load([&](Scene& s) {
        // First, so that it is told before the others go.
        auto* probe = s.createObject("probe").addComponent<UnloadProbe>();
        GameObject& ground = s.createObject("ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>(Vec3{400, 1, 400});
        GameObject& car = s.createObject("car");
        car.transform().setPosition({0, 1, 0});
        auto* carBody = car.addComponent<Rigidbody>();
        car.addComponent<BoxCollider>(Vec3{2, 1, 4});
        GameObject& wheel = s.createObject("wheel", &car.transform());
        wheel.addComponent<WheelCollider>();
        GameObject& seat = s.createObject("seat", &car.transform());
        seat.addComponent<BoxCollider>(Vec3{1, 1, 1})->setTrigger(true);
        GameObject& rider = s.createObject("rider");
        rider.transform().setPosition({0, 3, 0});
        rider.addComponent<SphereCollider>(0.3f);
        rider.addComponent<Rigidbody>();
        rider.addComponent<FixedJoint>()->setConnectedBody(carBody);
        probe->rayHit = &rayHit;
        probe->body = carBody;
        probe->box = car.getComponent<BoxCollider>();
    });
    step(5);
    // Shows that the ray hits something while the scene is loaded, so a miss later on means the
    // world was emptied.
    ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 50.0f));

    tw.load([](Scene& s) {
        s.createObject("floor").addComponent<BoxCollider>(Vec3{10, 1, 10});
        GameObject& ball = s.createObject("ball");
        ball.transform().setPosition({0, 5, 0});
        ball.addComponent<SphereCollider>(0.5f);
        ball.addComponent<Rigidbody>();
    });
    EXPECT_FALSE(rayHit) << "the unloading scene's world was empty for its callbacks";
    // The new floor and ball, and nothing left from the old scene or made while it unloaded.
    EXPECT_EQ(physics().colliderCount(), 2u);
    step(60);
    GameObject* ball = tw.scene().find("ball");
    ASSERT_NE(ball, nullptr);
    // The floor is 1 thick and centred at 0, so its top is at 0.5 and the ball of radius 0.5 rests
    // at 1.0.
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.1f) << "fell onto the new floor";
}

} // namespace
} // namespace kv::test
