#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/TriggerRecorder.h"

namespace kv::test {
namespace {

using Triggers = PhysicsFixture;

TEST_F(Triggers, EnterAfterTheStepTheOverlapBeginsThenStayThenExit) {
    GameObject& zone = make("zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    auto* zoneRec = zone.addComponent<TriggerRecorder>();
    GameObject& ball = make("ball", {-10, 0, 0});
    ball.addComponent<SphereCollider>(0.5f);
    body(ball, false, false);
    auto* ballRec = ball.addComponent<TriggerRecorder>();

    step(3);
    EXPECT_TRUE(zoneRec->events.empty());
    ball.transform().setPosition({0.5f, 0, 0}); // overlapping from the next step on
    std::uint64_t overlapStep = steps() + 1;
    step(1);
    ASSERT_EQ(zoneRec->count("TriggerEnter"), 1);
    EXPECT_EQ(zoneRec->firstStep("TriggerEnter"), static_cast<long long>(overlapStep));
    EXPECT_EQ(zoneRec->events[0].other, "ball");
    EXPECT_EQ(ballRec->count("TriggerEnter"), 1);

    step(3);
    EXPECT_EQ(zoneRec->count("TriggerEnter"), 1);
    EXPECT_EQ(zoneRec->count("TriggerStay"), 3);
    EXPECT_EQ(zoneRec->count("TriggerExit"), 0);

    ball.transform().setPosition({10, 0, 0});
    step(1);
    EXPECT_EQ(zoneRec->count("TriggerExit"), 1);
    EXPECT_EQ(ballRec->count("TriggerExit"), 1);
    step(2);
    EXPECT_EQ(zoneRec->events.size(), 5u); // enter, 3 stays, exit
}

// Who may raise events: a pair needs a body (kinematic counts) on at least one side; two
// solids need a moving (non-kinematic) body for collision events.
struct PairCase {
    const char* name;
    int aBody; // 0 none, 1 kinematic, 2 dynamic
    bool aTrigger;
    int bBody;
    bool bTrigger;
    bool triggerEvents;
    bool collisionEvents;
};

class PairRules : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairRules, EventsOnlyWithABody) {
    const PairCase& c = GetParam();
    GameObject& a = make("a", {0, 0, 0});
    box(a, {1, 1, 1}, c.aTrigger);
    if (c.aBody) body(a, c.aBody == 1, false);
    auto* ra = a.addComponent<TriggerRecorder>();
    GameObject& b = make("b", {0.5f, 0.2f, 0});
    box(b, {1, 1, 1}, c.bTrigger);
    if (c.bBody) body(b, c.bBody == 1, false);
    auto* rb = b.addComponent<TriggerRecorder>();
    step(2);
    EXPECT_EQ(ra->count("TriggerEnter") == 1, c.triggerEvents) << c.name;
    EXPECT_EQ(rb->count("TriggerEnter") == 1, c.triggerEvents) << c.name;
    EXPECT_EQ(ra->count("CollisionEnter") == 1, c.collisionEvents) << c.name;
    EXPECT_EQ(rb->count("CollisionEnter") == 1, c.collisionEvents) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PairRules,
    ::testing::Values(PairCase{"static trigger, static box", 0, true, 0, false, false, false},
                      PairCase{"static trigger, static trigger", 0, true, 0, true, false, false},
                      PairCase{"static trigger, kinematic box", 0, true, 1, false, true, false},
                      PairCase{"static trigger, dynamic box", 0, true, 2, false, true, false},
                      PairCase{"kinematic trigger, static trigger", 1, true, 0, true, true, false},
                      PairCase{"dynamic trigger, kinematic trigger", 2, true, 1, true, true, false},
                      PairCase{"kinematic trigger, static box", 1, true, 0, false, true, false},
                      PairCase{"dynamic box, static box", 2, false, 0, false, false, true},
                      PairCase{"kinematic box, static box", 1, false, 0, false, false, false},
                      PairCase{"kinematic box, kinematic box", 1, false, 1, false, false, false}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A pickup's volume resting on the ground looks only for soldiers: with scenery left out it meets
// the ground only once the ground itself listens, and then both hear of it. A trigger that
// keeps the scenery (the default) meets the wall.
TEST_F(Triggers, ATriggerThatIgnoresSceneryMeetsItOnlyWhenTheSceneryListens) {
    GameObject& crate = make("crate", {0, 0.4f, 0});
    box(crate, {1, 1, 1}, true)->setIgnoresScenery(true);
    body(crate, true, false);
    auto* crateRec = crate.addComponent<TriggerRecorder>();
    GameObject& ground = make("ground", {0, -0.5f, 0});
    box(ground, {20, 1, 20});
    GameObject& wall = make("wall", {0.4f, 0.4f, 0});
    box(wall, {0.2f, 2, 2});
    GameObject& detector = make("detector", {0.6f, 0.2f, 0});
    box(detector, {0.5f, 0.5f, 0.5f}, true);
    body(detector, true, false);
    auto* detectorRec = detector.addComponent<TriggerRecorder>();
    step(3);
    for (const auto& e : crateRec->events) EXPECT_EQ(e.other, "detector") << "scenery left out";
    EXPECT_EQ(detectorRec->count("TriggerEnter"), 3) << "wall, ground and crate";

    auto* groundRec = ground.addComponent<TriggerRecorder>();
    step(2);
    // The crate's pair begins now; the detector's pair goes on (the ground hears it stay).
    ASSERT_EQ(groundRec->count("TriggerEnter"), 1);
    EXPECT_EQ(groundRec->events.front().other, "crate");
    EXPECT_GE(groundRec->count("TriggerStay"), 2);
    int crateMetGround = 0;
    for (const auto& e : crateRec->events) crateMetGround += e.other == "ground" && e.kind == "TriggerEnter";
    EXPECT_EQ(crateMetGround, 1);
    for (const auto& e : crateRec->events) EXPECT_NE(e.other, "wall") << "the wall still does not listen";
}

// A trigger asks only whether it overlaps: deep inside, just touching and just apart, for the
// shape pairs answered by their own tests (sphere and box), by a general convex test (capsule),
// and a trigger against the pieces of a body, each piece a pair of its own.
struct OverlapCase {
    const char* name;
    int a;       // the trigger: 0 box 1x1x1, 1 sphere r 0.5, 2 sphere r 12, 3 capsule r 0.5 h 2 (along y)
    int b;       // the other, on a kinematic body: the same kinds, 4 a body of two boxes 1x1x1 at x 0 and 3
    float x;     // where b stands on the x axis
    bool overlap;
    int pieces;  // pairs the body of kind 4 makes
};

class TriggerOverlap : public PhysicsFixture, public ::testing::WithParamInterface<OverlapCase> {
protected:
    void shape(GameObject& o, int kind) {
        switch (kind) {
        case 0: box(o, {1, 1, 1}, true); break;
        case 1: o.addComponent<SphereCollider>(0.5f)->setTrigger(true); break;
        case 2: o.addComponent<SphereCollider>(12.0f)->setTrigger(true); break;
        case 3: o.addComponent<CapsuleCollider>()->setTrigger(true); break;
        }
    }
};

TEST_P(TriggerOverlap, EnterWhenTheShapesOverlapAndExitWhenApart) {
    const OverlapCase& c = GetParam();
    GameObject& a = make("a", {0, 0, 0});
    shape(a, c.a);
    auto* ra = a.addComponent<TriggerRecorder>();
    GameObject& b = make("b", {c.x, 0, 0});
    if (c.b == 4) {
        box(b, {1, 1, 1});
        GameObject& far = tw.object("far piece");
        far.transform().setParent(&b.transform(), false);
        far.transform().setLocalPosition({3, 0, 0});
        box(far, {1, 1, 1});
    } else {
        shape(b, c.b);
    }
    body(b, true, false);
    step(2);
    EXPECT_EQ(ra->count("TriggerEnter"), c.overlap ? (c.b == 4 ? c.pieces : 1) : 0) << c.name;
    EXPECT_EQ(ra->count("TriggerStay"), c.overlap ? (c.b == 4 ? c.pieces : 1) : 0) << c.name;
    b.transform().setPosition({40, 0, 0});
    step(1);
    EXPECT_EQ(ra->count("TriggerExit"), c.overlap ? (c.b == 4 ? c.pieces : 1) : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerOverlap,
    ::testing::Values(OverlapCase{"box in box", 0, 0, 0.2f, true, 0}, OverlapCase{"box beside box", 0, 0, 1.1f, false, 0},
                      OverlapCase{"box touching box", 0, 0, 0.99f, true, 0},
                      OverlapCase{"sphere in sphere", 1, 1, 0.3f, true, 0},
                      OverlapCase{"sphere beside sphere", 1, 1, 1.05f, false, 0},
                      OverlapCase{"box deep in a large sphere", 2, 0, 3.0f, true, 0},
                      OverlapCase{"box outside a large sphere", 2, 0, 12.6f, false, 0},
                      OverlapCase{"box on a large sphere's edge", 2, 0, 12.4f, true, 0},
                      OverlapCase{"sphere beside box", 1, 0, 1.05f, false, 0},
                      OverlapCase{"capsule in box", 3, 0, 0.6f, true, 0},
                      OverlapCase{"capsule beside sphere", 3, 1, 1.1f, false, 0},
                      OverlapCase{"large sphere over both pieces of a body", 2, 4, 0.0f, true, 2},
                      OverlapCase{"box over one piece of a body", 0, 4, 0.5f, true, 1},
                      OverlapCase{"box between the pieces of a body", 0, 4, -1.5f, false, 0}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A trigger on a body over the ground with no one on either side to tell meets nothing there;
// once its object, or its body's object, has a trigger callback, it meets the ground.
TEST_F(Triggers, ATriggerMeetsTheSceneryOnceSomeoneOnItsSideListens) {
    GameObject& ground = make("ground", {0, -0.5f, 0});
    box(ground, {20, 1, 20});
    GameObject& tyre = make("tyre", {0, 0.3f, 0});
    tyre.addComponent<SphereCollider>(0.5f)->setTrigger(true);
    body(tyre, true, false);
    GameObject& truck = make("truck", {5, 1, 0});
    body(truck, true, false);
    GameObject& wheel = tw.object("wheel");
    wheel.transform().setParent(&truck.transform(), false);
    wheel.transform().setLocalPosition({0, -0.7f, 0});
    wheel.addComponent<SphereCollider>(0.5f)->setTrigger(true);
    step(2);

    auto* tyreRec = tyre.addComponent<TriggerRecorder>();
    auto* truckRec = truck.addComponent<TriggerRecorder>();
    step(2);
    ASSERT_EQ(tyreRec->count("TriggerEnter"), 1);
    EXPECT_EQ(tyreRec->events.front().other, "ground");
    EXPECT_EQ(tyreRec->count("TriggerStay"), 1);
    ASSERT_EQ(truckRec->count("TriggerEnter"), 1) << "a trigger below a body tells the body's object";
    EXPECT_EQ(truckRec->events.front().other, "ground");
}

TEST_F(Triggers, KinematicTriggerParentedToAMovingBodyTravelsWithIt) {
    GameObject& car = make("car", {0, 1, 0});
    box(car, {2, 1, 4});
    Rigidbody* carBody = body(car, false, false);
    carBody->setVelocity({0, 0, 5});
    GameObject& seat = tw.object("seat");
    seat.transform().setParent(&car.transform(), false);
    seat.transform().setLocalPosition({3, 0, 0});
    box(seat, {1, 2, 1}, true);
    body(seat, true);
    auto* seatRec = seat.addComponent<TriggerRecorder>();
    GameObject& post = make("post", {3, 1, 10});
    box(post, {1, 4, 1});
    auto* postRec = post.addComponent<TriggerRecorder>();

    step(50); // 1 s: the seat is at z = 5, the post's face at 9.5
    EXPECT_NEAR(seat.transform().position().z, 5.0f, 0.05f);
    EXPECT_EQ(seatRec->count("TriggerEnter"), 0);
    step(50); // 2 s: z = 10, inside
    EXPECT_EQ(seatRec->count("TriggerEnter"), 1);
    EXPECT_EQ(postRec->count("TriggerEnter"), 1);
    // Entered when the seat's front (z + 0.5) first passed the post's face (9.5), not before.
    long long enter = seatRec->firstStep("TriggerEnter");
    EXPECT_GE(enter, 90);
    EXPECT_LE(enter, 92);
    step(50); // 3 s: z = 15, past it
    EXPECT_EQ(seatRec->count("TriggerExit"), 1);
    EXPECT_EQ(postRec->count("TriggerExit"), 1);
}

TEST_F(Triggers, ChildColliderEventsAlsoReachTheBodysObject) {
    GameObject& truck = make("truck", {0, 0, 0});
    body(truck, false, false);
    auto* truckRec = truck.addComponent<TriggerRecorder>();
    GameObject& bed = tw.object("bed");
    bed.transform().setParent(&truck.transform(), false);
    box(bed, {1, 1, 1}, true);
    auto* bedRec = bed.addComponent<TriggerRecorder>();
    bedRec->setEnabled(false); // disabled components hear physics callbacks too
    GameObject& crate = make("crate", {0.3f, 0, 0});
    box(crate, {1, 1, 1});

    step(2);
    EXPECT_EQ(bedRec->count("TriggerEnter"), 1);
    EXPECT_EQ(truckRec->count("TriggerEnter"), 1);
    ASSERT_NE(bed.getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(&bed.getComponent<BoxCollider>()->attachedRigidbody()->gameObject(), &truck);
}

TEST_F(Triggers, DeactivatingOrRemovingRaisesNoExit) {
    GameObject& zone = make("zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    auto* zoneRec = zone.addComponent<TriggerRecorder>();
    GameObject& ball = make("ball", {0, 0, 0});
    ball.addComponent<SphereCollider>(0.5f);
    body(ball, true);

    step(2);
    ASSERT_EQ(zoneRec->count("TriggerEnter"), 1);
    ball.setActive(false);
    step(3);
    EXPECT_EQ(zoneRec->count("TriggerExit"), 0);
    EXPECT_EQ(zoneRec->count("TriggerStay"), 1);
    ball.setActive(true);
    step(1);
    EXPECT_EQ(zoneRec->count("TriggerEnter"), 2);

    destroy(&ball);
    step(3);
    EXPECT_EQ(zoneRec->count("TriggerExit"), 0);
}

TEST_F(Triggers, DisabledColliderIsOutOfTheWorld) {
    GameObject& zone = make("zone", {0, 0, 0});
    BoxCollider* zb = box(zone, {2, 2, 2}, true);
    auto* zoneRec = zone.addComponent<TriggerRecorder>();
    GameObject& ball = make("ball", {0, 0, 0});
    ball.addComponent<SphereCollider>(0.5f);
    body(ball, true);
    zb->setEnabled(false);
    step(2);
    EXPECT_TRUE(zoneRec->events.empty());
    zb->setEnabled(true);
    step(1);
    EXPECT_EQ(zoneRec->count("TriggerEnter"), 1);
}

TEST_F(Triggers, StaticTriggerMovedByGameCodeIsTracked) {
    GameObject& zone = make("zone", {20, 0, 0});
    box(zone, {2, 2, 2}, true);
    auto* zoneRec = zone.addComponent<TriggerRecorder>();
    GameObject& ball = make("ball", {0, 0, 0});
    ball.addComponent<SphereCollider>(0.5f);
    body(ball, true);
    step(2);
    EXPECT_TRUE(zoneRec->events.empty());
    zone.transform().setPosition({0.5f, 0, 0});
    step(1);
    EXPECT_EQ(zoneRec->count("TriggerEnter"), 1);
    zone.transform().setPosition({-20, 0, 0});
    step(1);
    EXPECT_EQ(zoneRec->count("TriggerExit"), 1);
}

TEST_F(Triggers, CollisionEnterCarriesContactsAndRelativeVelocity) {
    floor();
    GameObject& ball = make("ball", {0, 2, 0});
    ball.addComponent<SphereCollider>(0.5f);
    body(ball)->setMass(3);
    auto* rec = ball.addComponent<TriggerRecorder>();

    step(60);
    ASSERT_EQ(rec->count("CollisionEnter"), 1);
    const Collision& c = rec->lastCollision;
    EXPECT_EQ(c.gameObject->name(), "floor");
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GE(c.contactCount(), 1);
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f); // from the floor towards the ball
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.05f);
    // Fell 1.5 m: about 5.4 m/s, the floor rising towards the ball.
    EXPECT_NEAR(c.relativeVelocity.y, 5.4f, 0.5f);
    EXPECT_GT(rec->count("CollisionStay"), 10);
    EXPECT_EQ(rec->count("CollisionExit"), 0);

    ball.transform().setPosition({0, 5, 0});
    step(1);
    EXPECT_EQ(rec->count("CollisionExit"), 1);
}

} // namespace
} // namespace kv::test
