/*
 * Simulates a four-wheeled car at rest, accelerating, braking, steering, lifted, and with its road
 * destroyed, and judges it by pose, speed and wheel readings. The fixture's constructor builds
 * road, body and wheels and lets them settle, so each test starts from a standing car. The helpers
 * write torque and steer angle to the wheels, where they stay in force over later steps until set
 * again. Fifty steps make one second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace kv::test {
namespace {

// A 1500 kg car on four wheel colliders added at run time, on a long flat road.
class Car : public PhysicsFixture {
protected:
    Car() {
        floor("road");
        car = &make("car", {0, 0.2f, 0});
        body_ = body(*car);
        body_->setMass(1500);
        // The box's underside is 0.3 above the car's origin, clear of the road, so the wheels and
        // not the hull carry the weight.
        box(*car, {1.8f, 0.6f, 4.2f})->setCenter({0, 0.6f, 0});
        body_->setCenterOfMass({0, 0.3f, 0});
        // The first two are the front pair (+z), which steer() relies on. With the origin at y 0.2
        // the mounts stand at 0.5, and a 0.35 wheel resting on the road hangs 0.15 below its
        // mount.
        const Vec3 spots[4] = {{-0.8f, 0.3f, 1.3f}, {0.8f, 0.3f, 1.3f}, {-0.8f, 0.3f, -1.3f}, {0.8f, 0.3f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = tw.object("wheel" + std::to_string(i));
            w.transform().setParent(&car->transform(), false);
            w.transform().setLocalPosition(spots[i]);
            wheels[i] = w.addComponent<WheelCollider>();
            wheels[i]->setRadius(0.35f);
        }
        step(100); // settle
    }
    // The torque is per wheel and goes to all four, so 800 here drives the car with 3200 in total.
    void throttle(float nm) {
        for (auto* w : wheels) w->setMotorTorque(nm);
    }
    void brake(float nm) {
        for (auto* w : wheels) w->setBrakeTorque(nm);
    }
    void steer(float deg) {
        wheels[0]->setSteerAngle(deg);
        wheels[1]->setSteerAngle(deg);
    }
    Vec3 pos() const { return car->transform().position(); }
    float speed() const { return body_->velocity().magnitude(); }

    GameObject* car;
    Rigidbody* body_;
    WheelCollider* wheels[4];
};

TEST_F(Car, AGroundRemovedUnderTheWheelsIsNoLongerReported) {
    GameObject* road = tw.scene().find("road");
    ASSERT_TRUE(road);
    tw.scene().destroy(road);
    tw.frame(); // removed at the end of the frame, before the wheels look again
    for (auto* w : wheels) {
        WheelHit hit;
        // Either answer is accepted, no hit or a hit without a collider; only a pointer to the
        // destroyed road fails.
        if (w->getGroundHit(hit)) {
            EXPECT_EQ(hit.collider, nullptr) << "no pointer to the removed ground";
        }
    }
}

TEST_F(Car, RestsOnItsSuspensionWithoutCreeping) {
    float load = 0;
    for (auto* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name(), "road");
        load += hit.force;
        Vec3 p;
        Quat q;
        w->getWorldPose(p, q);
        EXPECT_NEAR(p.y, 0.35f, 0.03f) << "the wheel sits on the road";
    }
    // The four wheel forces together must carry the car: 1500 * 9.81 is about 14715 N, with 5%
    // allowed.
    EXPECT_NEAR(load, 1500 * 9.81f, 1500 * 9.81f * 0.05f);
    // Carried at the target position: half the travel.
    EXPECT_NEAR(pos().y, 0.2f, 0.03f);
    Vec3 start = pos();
    step(500); // 10 s
    EXPECT_LT((pos() - start).magnitude(), 0.01f);
    EXPECT_LT(Quat::angle(car->transform().rotation(), Quat::identity()), 0.2f);
}

TEST_F(Car, FullThrottleReachesSpeedAndHoldsAStraightLine) {
    throttle(800);
    float maxOff = 0;
    // The step limit, 60 s of simulated time, ends the loop if the car never gets to z 100.
    for (int i = 0; i < 3000 && pos().z < 100; ++i) {
        step(1);
        maxOff = std::max(maxOff, std::fabs(pos().x));
    }
    EXPECT_GE(pos().z, 100.0f);
    EXPECT_LT(maxOff, 0.5f);
    EXPECT_GT(speed(), 15.0f);
    // Rolling at 15 m/s on a 0.35 radius is about 409 rpm, so 300 leaves room for slip.
    EXPECT_GT(wheels[2]->rpm(), 300.0f);
    EXPECT_LT(Quat::angle(car->transform().rotation(), Quat::identity()), 3.0f);
}

TEST_F(Car, BrakingStopsIt) {
    throttle(800);
    step(200);
    ASSERT_GT(speed(), 10.0f);
    // Motor torque persists, so without this the brakes would work against a driven wheel.
    throttle(0);
    brake(3000);
    step(300);
    EXPECT_LT(speed(), 0.05f);
    Vec3 stopped = pos();
    step(100);
    EXPECT_LT((pos() - stopped).magnitude(), 0.02f);
}

TEST_F(Car, SteeringTurnsIt) {
    throttle(400);
    step(100);
    steer(20);
    step(150);
    float yaw = car->transform().eulerAngles().y;
    EXPECT_GT(yaw, 30.0f);
    // A left turn fails either way the angle is reported: -20 misses the lower bound, 340 this
    // one.
    EXPECT_LT(yaw, 180.0f);
    EXPECT_GT(pos().x, 1.0f) << "positive steer turns right";
    steer(-20);
    step(300);
    // deltaAngle makes the heading signed, so one that has swung past zero to 350 compares as -10
    // and not as a larger yaw.
    EXPECT_LT(Mathf::deltaAngle(0, car->transform().eulerAngles().y), yaw);
}

TEST_F(Car, LiftedWheelsSpinFreely) {
    car->transform().setPosition({0, 5, 0});
    // Kinematic keeps the car from falling, so the wheels stay off the road for all ten steps.
    body_->setKinematic(true);
    throttle(100);
    step(10);
    for (auto* w : wheels) {
        EXPECT_FALSE(w->isGrounded());
        EXPECT_GT(w->rpm(), 0.0f);
    }
}

} // namespace
} // namespace kv::test
