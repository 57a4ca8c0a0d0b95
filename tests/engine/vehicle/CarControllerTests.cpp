/*
 * Drives a simulated car on flat ground and checks how its controller turns pedals, steering,
 * engine state and presets into motion. Drive builds the world and the car, hands control to the
 * test through externalInput and starts the engine unless told not to. Tests then set inputs, step
 * time with until or the world's own stepping, and read speed, heading, gear or wheel state.
 * Motion is checked against bounds, since it comes out of a physics simulation; speeds are in km/h
 * and distances in metres. Presets and controller type are kept per world, so they are set after
 * the world exists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/vehicle/GroundMaterials.h"
#include "engine/vehicle/VehicleDashboard.h"
#include "tests/engine/vehicle/CarRig.h"

using namespace kv;
using namespace kv::test;

namespace {

// One physics step per frame.
constexpr float kStep = 0.02f;

struct Drive {
    TestWorld w{kStep};
    Car car;
    explicit Drive(bool engine = true, std::function<void(Scene&)> extra = nullptr) {
        w.load([&](Scene& s) {
            makeGround(s);
            car = makeCar(s, {0, 0, 0});
            // Runs after the car is made, so the callback can find the car in the scene and add to
            // it.
            if (extra) extra(s);
        });
        // Without this the controller would read the player's input channels instead of the values
        // the test writes.
        car.controller->externalInput = true;
        if (engine) car.controller->StartEngine();
    }
    CarController& c() { return *car.controller; }
    // Each call replaces the whole set: anything not given goes back to 0, so inputs(0) releases
    // everything.
    void inputs(float throttle, float brake = 0, float steer = 0, float hand = 0) {
        c().throttleInput = throttle;
        c().brakeInput = brake;
        c().steerInput = steer;
        c().handbrakeInput = hand;
    }
    // Runs until `done` or the time is up; returns the seconds taken (or the limit).
    float until(std::function<bool()> done, float limit) {
        float t = 0;
        // done is asked before each frame, so a condition that already holds takes 0 seconds and a
        // limit of 0 or less runs no frame. On a timeout the result is at or just above the limit,
        // which is why callers test for less than the limit.
        while (t < limit && !done()) {
            w.frame();
            t += kStep;
        }
        return t;
    }
};

} // namespace

TEST(CarController, AtRestOnFlatGroundItStaysPut) {
    // Run with the engine off and on, because an idling engine must not make the car creep either.
    for (bool engine : {false, true}) {
        Drive d(engine);
        d.w.seconds(1.0f); // settle on the springs
        const Vec3 start = d.car.position();
        d.w.seconds(10.0f);
        EXPECT_LT(Vec3::distance(d.car.position(), start), 0.01f) << "engine " << engine;
        EXPECT_LT(d.c().speed(), 0.1f);
        for (WheelCollider* wc : d.car.wheels) EXPECT_TRUE(wc->isGrounded());
    }
}

TEST(CarController, FullThrottleReachesTopSpeedInAStraightLine) {
    Drive d;
    d.c().maxSpeed = 100.0f;
    d.inputs(1);
    const Vec3 start = d.car.position();
    float worstSide = 0;
    d.until([&] {
        // The condition doubles as a probe: it records the largest sideways drift at each check
        // until the car has covered 100 m.
        Vec3 p = d.car.position();
        worstSide = std::max(worstSide, std::fabs(p.x - start.x));
        return p.z - start.z >= 100.0f;
    }, 30.0f);
    EXPECT_GE(d.car.position().z - start.z, 100.0f);
    EXPECT_LT(worstSide, 0.5f);
    EXPECT_NEAR(d.car.heading(), 0.0f, 1.0f);
    EXPECT_GT(d.c().dotProduct(), 0.99f);
    // Time to reach the limit of 100 km/h set above and to show that the speed then neither climbs
    // past it nor falls off.
    d.w.seconds(25.0f);
    EXPECT_NEAR(d.c().speed(), 100.0f, 5.0f) << "top speed holds";
    EXPECT_GE(d.c().currentGear(), 4);
    EXPECT_GT(d.c().engineRPM(), d.c().idleRPM);
}

TEST(CarController, BrakesStopItAndReleasedItStaysStopped) {
    struct Case {
        const char* what;
        float brake, hand;
        // 72 km/h is 20 m/s, so stopping in 45 m takes an average of about 4.4 m/s² and in 90 m
        // about 2.2 m/s².
        float maxDistance; // metres from 72 km/h
    };
    for (const Case& k : {Case{"foot brake", 1, 0, 45}, Case{"handbrake", 0, 1, 90}}) {
        Drive d;
        d.inputs(1);
        d.until([&] { return d.c().speed() >= 72.0f; }, 20.0f);
        ASSERT_GE(d.c().speed(), 72.0f);
        const float from = d.car.position().z;
        d.inputs(0, k.brake, 0, k.hand);
        // BrakeInput() is what the controller applies, not the raw field, so it needs a frame to
        // follow. In the handbrake case it must stay 0.
        d.w.frame();
        EXPECT_EQ(d.c().BrakeInput(), k.brake) << k.what;
        float t = d.until([&] { return d.c().speed() < 1.0f; }, 15.0f);
        EXPECT_LT(t, 15.0f) << k.what;
        EXPECT_LT(d.car.position().z - from, k.maxDistance) << k.what;
        d.inputs(0);
        // Lets the car settle after the pedals are released, so the measurement covers creeping
        // and not the last of the stop.
        d.w.seconds(0.5f);
        const Vec3 stopped = d.car.position();
        d.w.seconds(5.0f);
        EXPECT_LT(Vec3::distance(d.car.position(), stopped), 0.02f) << k.what;
    }
}

TEST(CarController, BrakingFromStandstillBacksUp) {
    Drive d;
    d.w.seconds(0.5f);
    // From standstill the brake pedal works as a reverse throttle: the raw input is 1, while the
    // gear goes to -1 and BrakeInput() reports 0.
    d.inputs(0, 1);
    d.w.seconds(4.0f);
    EXPECT_LT(d.car.position().z, -2.0f);
    EXPECT_LT(d.c().dotProduct(), -0.99f);
    EXPECT_EQ(d.c().currentGear(), -1);
    EXPECT_EQ(d.c().BrakeInput(), 0.0f) << "backing up is not braking";
    d.w.seconds(20.0f);
    EXPECT_LE(d.c().speed(), d.c().maxReverseSpeed + 2.0f);
}

TEST(CarController, SteeringTurnsItTheWayAsked) {
    for (float steer : {1.0f, -1.0f}) {
        Drive d;
        d.inputs(1);
        d.until([&] { return d.c().speed() >= 30.0f; }, 10.0f);
        d.inputs(0.3f, 0, steer);
        float turned = 0, last = d.car.heading();
        for (int i = 0; i < 250; ++i) {
            d.w.frame();
            // Adds up the shortest difference per frame, because heading wraps around: going from
            // 179 to -179 degrees counts as 2, not -358. The sum can therefore grow beyond a half
            // turn.
            turned += Mathf::deltaAngle(last, d.car.heading());
            last = d.car.heading();
        }
        // Multiplying by steer lets one check cover both directions: a turn of -120 with steer -1
        // gives 120.
        EXPECT_GT(turned * steer, 90.0f) << "steer " << steer; // positive yaw turns right
        EXPECT_GT(d.car.root->transform().up().y, 0.95f) << "stays on its wheels";
        // Front wheels show the lock; rear ones do not steer.
        EXPECT_NEAR(d.car.wheels[0]->steerAngle() * steer, d.c().maxSteerAngle, d.c().maxSteerAngle * 0.5f);
        EXPECT_EQ(d.car.wheels[2]->steerAngle(), 0.0f);
    }
}

TEST(CarController, EachBehaviourPresetDrivesDifferently) {
    struct Result {
        float timeTo50;
        float speedAfter12s;
    };
    std::vector<Result> results;
    for (int preset = 0; preset < VehicleSettings::BehaviorCount; ++preset) {
        Drive d;
        // Set after Drive has built its world, because the preset belongs to the world and not to
        // the car.
        ASSERT_TRUE(VehicleSettings::setBehavior(preset));
        // The same limit for all presets, so a difference in the results comes from the preset.
        d.c().maxSpeed = 90.0f;
        d.inputs(1);
        float t50 = d.until([&] { return d.c().speed() >= 50.0f; }, 30.0f);
        // The condition is never true, so this just runs out the clock: with 50 km/h reached at 4
        // s it drives 8 s more, and the speed is taken 12 s after the start.
        d.until([] { return false; }, 12.0f - t50);
        results.push_back({t50, d.c().speed()});
    }
    for (std::size_t a = 0; a < results.size(); ++a)
        for (std::size_t b = a + 1; b < results.size(); ++b) {
            // Two presets count as different if either the time to 50 km/h or the later speed is
            // clearly apart; they need not differ in both.
            bool differs = std::fabs(results[a].timeTo50 - results[b].timeTo50) > 0.1f ||
                           std::fabs(results[a].speedAfter12s - results[b].speedAfter12s) > 2.0f;
            EXPECT_TRUE(differs) << "presets " << a << " and " << b << " drive the same: " << results[a].timeTo50
                                 << " s, " << results[a].speedAfter12s << " km/h";
        }
    // The strongest and the weakest pull.
    EXPECT_LT(results[1].timeTo50, results[0].timeTo50);
    // Results are indexed by preset number, so these checks depend on the order of the presets and
    // on there being at least six.
    EXPECT_GT(results[5].timeTo50, results[0].timeTo50);
    EXPECT_LT(results[4].speedAfter12s, results[0].speedAfter12s) << "off-road tops out lower";
}

TEST(CarController, PresetAndControllerTypeAreClassWideAndChecked) {
    TestWorld a, b;
    {
        WorldScope s(a.world());
        EXPECT_TRUE(VehicleSettings::setBehavior(3));
        EXPECT_FALSE(VehicleSettings::setBehavior(6));
        EXPECT_FALSE(VehicleSettings::setBehavior(-1));
        // Still 3: the rejected values 6 and -1 left the stored preset alone.
        EXPECT_EQ(VehicleSettings::behaviorIndex(), 3);
        EXPECT_TRUE(VehicleSettings::setControllerType(1));
        EXPECT_FALSE(VehicleSettings::setControllerType(9));
        EXPECT_EQ(VehicleSettings::controllerType(), CarControllerType::Mobile);
    }
    WorldScope s(b.world());
    EXPECT_EQ(VehicleSettings::behaviorIndex(), 0) << "another world keeps its own";
    EXPECT_EQ(VehicleSettings::controllerType(), CarControllerType::Keyboard);
}

TEST(CarController, ReadsThePlayersInputOfItsControllerType) {
    struct Case {
        CarControllerType type;
        InputSource source;
        // The steering axis has a different name in each source, and the string must match letter
        // for letter what the controller reads.
        const char* steerAxis;
    };
    for (const Case& k : {Case{CarControllerType::Keyboard, InputSource::Device, "Horizontal"},
                          Case{CarControllerType::Mobile, InputSource::OnScreen, "Horizantal"}}) {
        Drive d;
        // Drive turns external input on; here the controller has to read the player's channels
        // itself.
        d.c().externalInput = false;
        VehicleSettings::setControllerType(k.type);
        InputSystem& in = d.w.world().system<InputSystem>();
        InputChannel& other = in.channel(k.source == InputSource::Device ? InputSource::OnScreen : InputSource::Device);
        // The other channel is ignored.
        other.setAxis("Vertical", 1);
        d.w.seconds(1.0f);
        EXPECT_LT(d.c().speed(), 0.5f);
        in.channel(k.source).setAxis("Vertical", 1);
        in.channel(k.source).setAxis(k.steerAxis, 0.5f);
        d.w.seconds(3.0f);
        EXPECT_GT(d.c().speed(), 20.0f);
        EXPECT_FLOAT_EQ(d.c().steerInput, 0.5f);
        EXPECT_GT(d.car.heading(), 5.0f);
        // Code cannot take over while the player drives...
        d.c().Move(0, 0, -1, 0);
        // Still 1 from the Vertical axis, so the full brake asked for through Move was ignored.
        EXPECT_EQ(d.c().throttleInput, 1.0f);
        // ...but can once the controller is off.
        d.c().setEnabled(false);
        // Steering is the first argument and the foot brake the third, where -1 means fully
        // pressed and reads back as 1.
        d.c().Move(-0.5f, 0, -1, 0);
        EXPECT_EQ(d.c().BrakeInput(), 1.0f);
        EXPECT_EQ(d.c().steerInput, -0.5f);
    }
}

TEST(CarController, MoveDrivesAnUndrivenCarOnePhysicsStepAtATime) {
    // A component calling Move(0, 1, 0, 0) every physics step on a car whose controller is off.
    class Pusher : public Component {
    public:
        CarController* car = nullptr;
        float accel = 1;
        void fixedUpdate() override { car->Move(0, accel, 0, 0); }
    };
    Drive d;
    d.c().setEnabled(false);
    auto* p = d.car.root->addComponent<Pusher>();
    p->car = d.car.controller;
    d.w.seconds(3.0f);
    EXPECT_GT(d.c().speed(), 20.0f);
    // Pusher goes on calling Move, now with zeros, so this tests a car rolling out without input
    // and not one that is no longer driven.
    p->accel = 0;
    d.w.seconds(30.0f);
    EXPECT_LT(d.c().speed(), 1.0f) << "rolls to a halt with no input";
}

TEST(CarController, SwitchedOffOrWithTheEngineKilledItNoLongerPulls) {
    Drive d;
    d.inputs(1);
    d.w.seconds(3.0f);
    // The throttle stays at 1, so the missing motor torque comes from the engine being off and not
    // from a released pedal.
    d.c().KillEngine();
    EXPECT_FALSE(d.c().engineRunning());
    const float at = d.c().speed();
    d.w.seconds(1.0f);
    EXPECT_LT(d.c().speed(), at);
    for (WheelCollider* wc : d.car.wheels) EXPECT_EQ(wc->motorTorque(), 0.0f);

    // A driver leaving with the pedal down: the disabled controller parks the car.
    d.c().StartEngine();
    d.w.seconds(2.0f);
    d.c().setEnabled(false);
    d.w.seconds(20.0f);
    EXPECT_LT(d.c().speed(), 0.5f);
    for (WheelCollider* wc : d.car.wheels) {
        EXPECT_EQ(wc->motorTorque(), 0.0f);
        // The brakes are still applied after the car has stopped, which keeps a parked car in
        // place.
        EXPECT_GT(wc->brakeTorque(), 0.0f);
    }
}

TEST(CarController, SandGivesLessGripThanAsphalt) {
    auto launch = [](std::shared_ptr<PhysicsMaterial> ground) {
        TestWorld w(kStep);
        Car car;
        w.load([&](Scene& s) {
            makeGround(s, ground);
            car = makeCar(s, {0, 0, 0});
        });
        car.controller->externalInput = true;
        car.controller->StartEngine();
        // With this much torque the tyres are the limit, so the speed after 2 s compares the grip
        // of the surfaces and not the engine.
        car.controller->maxEngineTorque = 6000; // more than the tyres can put down
        car.controller->throttleInput = 1;
        w.seconds(2.0f);
        return car.controller->speed();
    };
    EXPECT_LT(launch(GroundMaterials::sand()), launch(GroundMaterials::asphalt()) - 3.0f);
}

TEST(CarController, WheelMeshesFollowTheirColliders) {
    Drive d;
    // Throttle and steering together make the wheels roll and turn, so meshes left in their
    // starting pose would fail.
    d.inputs(1, 0, 0.5f);
    d.w.seconds(2.0f);
    for (int i = 0; i < 4; ++i) {
        Vec3 pos;
        Quat rot;
        d.car.wheels[i]->getWorldPose(pos, rot);
        EXPECT_LT(Vec3::distance(d.car.meshes[i]->position(), pos), 1e-4f) << i;
        EXPECT_LT(Quat::angle(d.car.meshes[i]->rotation(), rot), 0.01f) << i;
    }
}

TEST(CarController, DashboardShowsSpeedAndGear) {
    VehicleDashboard* dash = nullptr;
    // The callback runs while d is still being constructed, so it looks the car up in the scene
    // instead of using d.car. It fills dash through the captured reference, ready for the next
    // line.
    Drive d(true, [&](Scene& s) { dash = s.findObjectOfType<CarController>()->gameObject().addComponent<VehicleDashboard>(); });
    d.c().dashboard = dash;
    d.w.frames(2);
    EXPECT_EQ(dash->gearText, "1");
    EXPECT_TRUE(dash->engineOn);
    d.inputs(1);
    d.w.seconds(4.0f);
    EXPECT_NEAR(dash->speedKmh, d.c().speed(), 1.0f);
    EXPECT_GT(dash->speedKmh, 30);
    d.c().KillEngine();
    d.w.frame();
    // The car was doing over 30 km/h a frame earlier, so "N" and 0 rpm follow from the engine
    // being off and not from standing still.
    EXPECT_EQ(dash->gearText, "N");
    EXPECT_EQ(dash->rpm, 0);
}
