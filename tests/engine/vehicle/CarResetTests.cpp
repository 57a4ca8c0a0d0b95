/*
 * Checks the two ways a car gets back on its wheels: by itself after lying over for a while, and
 * at once through ResetCarButton. The first is tested by running the simulation and comparing tilt
 * and heading, with a car on a ramp as the case that must be left alone. The button tests use
 * ResetRig, which attaches four side volumes and waits until the car has been slow long enough;
 * they set the volumes' flags by hand and read the transform straight after the press. The last
 * test moves a crate in and out of a real volume to show how such a flag is set and cleared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/vehicle/ResetCarTrigger.h"
#include "tests/engine/vehicle/CarRig.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr float kStep = 0.02f;

// 0 is upright and 180 is flat on the roof; turning about the vertical axis does not change it.
float tiltOf(const Car& c) { return Vec3::angle(c.root->transform().up(), Vec3::up()); }

} // namespace

TEST(CarReset, AnOverturnedCarIsPutBackOnItsWheels) {
    struct Case {
        const char* what;
        Vec3 euler; // how it lies
        float lift; // origin height so the body rests on the ground
    };
    for (const Case& k : {Case{"on its roof", {0, 30, 180}, 1.0f}, Case{"on its roof, rolled", {0, -60, 160}, 1.0f}}) {
        TestWorld w(kStep);
        Car car;
        w.load([&](Scene& s) {
            makeGround(s);
            car = makeCar(s, {0, 0, 0});
            car.root->transform().setPositionAndRotation({0, k.lift, 0}, Quat::euler(k.euler));
        });
        car.controller->externalInput = true;
        car.controller->StartEngine();
        w.seconds(1.5f);
        // Makes sure that the car did not roll back by itself as it settled, and that recovery has
        // not happened yet. Without this the checks below could pass with no reset at all.
        ASSERT_GT(tiltOf(car), 70.0f) << k.what << ": still lying over before the reset";
        const float heading = car.root->transform().eulerAngles().y;
        w.seconds(5.0f);
        EXPECT_LT(tiltOf(car), 5.0f) << k.what;
        for (WheelCollider* wc : car.wheels) EXPECT_TRUE(wc->isGrounded()) << k.what;
        EXPECT_LT(car.controller->speed(), 1.0f) << k.what;
        // Back on its wheels facing about the way it lay (the heading of its nose).
        EXPECT_LT(std::fabs(Mathf::deltaAngle(car.root->transform().eulerAngles().y, heading)), 15.0f) << k.what;
        // The car has to be righted where it lies, within about a metre, and not sent back to some
        // other spot.
        EXPECT_LT(std::fabs(car.position().x) + std::fabs(car.position().z), 1.0f) << k.what;
    }
}

TEST(CarReset, ACarTiltedOnARampIsNotReset) {
    TestWorld w(kStep);
    Car car;
    w.load([&](Scene& s) {
        makeGround(s);
        GameObject& ramp = s.createObject("ramp");
        ramp.transform().setPositionAndRotation({0, 0, 0}, Quat::euler(-30, 0, 0));
        ramp.addComponent<BoxCollider>(Vec3{10, 0.5f, 20});
        car = makeCar(s, {0, 0, 0});
        // Halfway up the ramp, resting on it.
        const Quat slope = Quat::euler(-30, 0, 0);
        // 0.25 is half the ramp's thickness, so the rest height counts from its surface. The
        // offset of 5 runs along the slope, which puts the car about 2.5 m up and 4.3 m forward.
        car.root->transform().setPositionAndRotation(slope * Vec3{0, 0.25f + kCarRestHeight, 5}, slope);
    });
    car.controller->externalInput = true;
    car.controller->StartEngine();
    w.seconds(6.0f);
    // The slope alone tilts the car by 30 degrees, whereas a reset would have stood it upright
    // with a tilt near 0.
    EXPECT_GT(tiltOf(car), 20.0f) << "held on the slope by its brakes, not lifted";
}

namespace {

// A car with its four side volumes, ready for the reset button.
struct ResetRig {
    TestWorld w{kStep};
    Car car;
    ResetCarTrigger* front = nullptr;
    ResetCarTrigger* back = nullptr;
    ResetCarTrigger* left = nullptr;
    ResetCarTrigger* right = nullptr;
    ResetRig() {
        w.load([&](Scene& s) {
            makeGround(s);
            car = makeCar(s, {0, 0, 0});
            auto side = [&](const char* n) {
                // No collider is added here, since the button tests write the flags themselves
                // instead of arranging contacts.
                GameObject& o = s.createObject(n, &car.root->transform());
                return o.addComponent<ResetCarTrigger>();
            };
            front = side("front");
            back = side("back");
            left = side("left");
            right = side("right");
        });
        CarController& c = *car.controller;
        c.resetCarTriggerFront = front;
        c.resetCarTriggerBack = back;
        c.resetCarTriggerLeft = left;
        c.resetCarTriggerRight = right;
        c.externalInput = true;
        w.seconds(2.0f); // slow for more than 1 s
    }
};

} // namespace

TEST(CarReset, TheResetButtonLiftsTowardTheFirstFreeSide) {
    // true means the side is blocked. In the first row all sides are free and the car goes
    // forward, so the front is tried first; with all four blocked it is still lifted 3 straight
    // up.
    struct Case {
        const char* what;
        bool front, back, left, right; // touching something
        Vec3 move;
    };
    const Case cases[] = {
        {"front free", false, false, false, false, {0, 3, 3}},
        {"only back free", true, false, true, true, {0, 3, -3}},
        {"only left free", true, true, false, true, {3, 3, 0}},
        {"only right free", true, true, true, false, {-3, 3, 0}},
        {"all touching", true, true, true, true, {0, 3, 0}},
    };
    for (const Case& k : cases) {
        ResetRig r;
        r.front->B_F_Reset_Car = k.front;
        r.back->B_F_Reset_Car = k.back;
        r.left->B_F_Reset_Car = k.left;
        r.right->B_F_Reset_Car = k.right;
        Transform& t = r.car.root->transform();
        // Tilts the car as well as turning it: the button must remove the 10 and 20 degrees, keep
        // the heading of 45 and move along that heading alone. With the front free the car
        // therefore shifts by about (2.12, 3, 2.12).
        t.setRotation(Quat::euler(10, 45, 20));
        const Vec3 before = t.position();
        // No frame runs between the press and the checks, so gravity cannot disturb the position
        // and the tolerance can be tiny.
        r.car.controller->ResetCarButton();
        // The moves are along the car's own axes: at heading 45 its forward is (0.71, 0, 0.71).
        EXPECT_LT(Vec3::distance(t.position(), before + Quat::euler(0, 45, 0) * k.move), 1e-4f) << k.what;
        EXPECT_LT(Quat::angle(t.rotation(), Quat::euler(0, 45, 0)), 0.01f) << k.what << ": upright, heading kept";
        // Starting the count again from 0 is what blocks the second press below.
        EXPECT_EQ(r.car.controller->resetTime, 0.0f) << k.what;
        // A second press at once does nothing.
        const Vec3 after = t.position();
        r.car.controller->ResetCarButton();
        EXPECT_EQ(t.position(), after) << k.what;
    }
}

TEST(CarReset, TheResetButtonRefusesAFastOrKinematicOrFreshlyResetCar) {
    {
        ResetRig r;
        r.car.controller->StartEngine();
        r.car.controller->throttleInput = 1;
        // Leaves speed as the reason for the refusal, since the waiting time is more than met.
        r.car.controller->resetTime = 5; // as if it had been slow before
        r.w.seconds(4.0f);
        ASSERT_GE(r.car.controller->speed(), 10.0f);
        const Vec3 before = r.car.position();
        r.car.controller->ResetCarButton();
        EXPECT_EQ(r.car.position(), before);
    }
    {
        ResetRig r;
        r.car.body->setKinematic(true);
        const Vec3 before = r.car.position();
        r.car.controller->ResetCarButton();
        EXPECT_EQ(r.car.position(), before);
    }
    {
        ResetRig r;
        // Overrides the roughly 2 s the rig has waited with a value below the required second,
        // while the car still stands.
        r.car.controller->resetTime = 0.5f;
        const Vec3 before = r.car.position();
        r.car.controller->ResetCarButton();
        EXPECT_EQ(r.car.position(), before);
    }
    {
        // Without its side volumes there is nothing to decide on: no move, no crash.
        ResetRig r;
        r.car.controller->resetCarTriggerFront = nullptr;
        r.car.controller->resetCarTriggerBack = nullptr;
        r.car.controller->resetCarTriggerLeft = nullptr;
        r.car.controller->resetCarTriggerRight = nullptr;
        const Vec3 before = r.car.position();
        r.car.controller->ResetCarButton();
        EXPECT_EQ(r.car.position(), before);
    }
}

TEST(CarReset, ResetTimeGrowsOnlyWhileTheCarIsSlow) {
    ResetRig r;
    CarController& c = *r.car.controller;
    // The rig has run for 2 seconds with the car standing, so resetTime counts seconds.
    EXPECT_NEAR(c.resetTime, 2.0f, 0.05f);
    c.StartEngine();
    c.throttleInput = 1;
    r.w.seconds(3.0f);
    // After 3 s of full throttle the car is no longer slow. From here the value must stand still:
    // it is neither increased nor cleared, so the comparison can be exact.
    const float atSpeed = c.resetTime;
    r.w.seconds(2.0f);
    EXPECT_EQ(c.resetTime, atSpeed);
}

TEST(CarReset, SideVolumesFollowWhatTouchesThem) {
    TestWorld w(kStep);
    ResetCarTrigger* vol = nullptr;
    GameObject* crate = nullptr;
    w.load([&](Scene& s) {
        makeGround(s);
        GameObject& v = s.createObject("volume");
        // A box 2 high centred at 3 spans heights 2 to 4, clear of the ground, so the crate is
        // what changes the flag.
        v.transform().setPosition({0, 3, 0});
        v.addComponent<BoxCollider>(Vec3{2, 2, 2})->setTrigger(true);
        // Kinematic, so the volume stays hanging in the air instead of falling.
        v.addComponent<Rigidbody>()->setKinematic(true);
        vol = v.addComponent<ResetCarTrigger>();
        crate = &s.createObject("crate");
        crate->transform().setPosition({10, 3, 0});
        crate->addComponent<BoxCollider>(Vec3{1, 1, 1});
    });
    w.frames(3);
    EXPECT_FALSE(vol->B_F_Reset_Car);
    // Places the crate right inside the volume; the frames that follow give physics time to notice
    // the contact.
    crate->transform().setPosition({0, 3, 0});
    w.frames(3);
    EXPECT_TRUE(vol->B_F_Reset_Car);
    crate->transform().setPosition({10, 3, 0});
    w.frames(3);
    // The flag has to clear once the crate is gone, otherwise that side would count as blocked for
    // good.
    EXPECT_FALSE(vol->B_F_Reset_Car);
}
