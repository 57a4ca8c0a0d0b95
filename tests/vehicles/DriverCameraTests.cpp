// The driver's cameras: the camera button's cycle, the switches of camera lists, the chase
// rig, the look of the chase and cab cameras, and the gun camera's marked volumes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/CameraSwitch_1.h"
#include "vehicles/CarCam.h"
#include "vehicles/Car_Camrea_Rotation.h"
#include "vehicles/Camera_Weapon_Trigger.h"
#include "vehicles/camcarswitch.h"
#include "vehicles/car_weapon1.h"

using namespace kv;
using namespace kv::test;

namespace {

// Gives the index of the one active object, -1 when none is active and -2 when several are, so
// comparing with an index also proves that the others are off. Null entries are skipped, and
// activeSelf is the object's own flag, whatever its parents are.
int activeIndex(const std::vector<Ref<GameObject>>& objects) {
    int found = -1;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i] && objects[i]->activeSelf()) {
            if (found >= 0) return -2; // more than one
            found = static_cast<int>(i);
        }
    return found;
}

} // namespace

// Walks the whole life of the camera cycle: pressing the button without a driver, getting in,
// switching round the list, getting out and getting in again.
TEST(DriverCameras, EachPressSwitchesOnceInTurnWhileADriverSits) {
    VehicleWorld w;
    auto& cycle = *w.truck().getComponent<camcarswitch>();
    ASSERT_EQ(cycle.objects.size(), 3u);
    w.tap(names::input::SwitchCam);
    EXPECT_EQ(activeIndex(cycle.objects), -1) << "nobody drives: every camera stays off";
    w.moveTo(w.doorOf(w.driverSeat()));
    w.tap(names::input::Drive);
    // The checks that follow mean nothing unless the driver really sits, so the test stops here if
    // not.
    ASSERT_TRUE(w.driverSeat().InTheCar);
    EXPECT_EQ(activeIndex(cycle.objects), 0) << "the seat brings up the drive camera";
    std::vector<int> seen;
    // Four presses on three cameras go once round the list and one further, which covers the step
    // from the last camera back to the first.
    for (int press = 0; press < 4; ++press) {
        w.input.press(names::input::SwitchCam);
        w.tw.frames(8); // held: one switch
        w.input.release(names::input::SwitchCam);
        // Frames with the button up, so that the next pass is a new press and not one long hold.
        w.tw.frames(2);
        seen.push_back(activeIndex(cycle.objects));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    // Out of the truck every camera of the cycle is off; the next drive starts at the first.
    w.tap(names::input::Drive);
    EXPECT_EQ(activeIndex(cycle.objects), -1);
    w.moveTo(w.doorOf(w.driverSeat()));
    w.tap(names::input::Drive);
    // The fourth press had left camera 1 active, so 0 here shows a fresh start and not a
    // remembered choice.
    EXPECT_EQ(activeIndex(cycle.objects), 0);
}

// Covers the list switches on their own, without a truck: a normal cycle of three, an index
// outside the list, and an empty list.
TEST(DriverCameras, CameraListsCycleAndBadListsChangeNothing) {
    TestWorld tw;
    tw.load([](Scene&) {});
    Scene& s = tw.scene();
    auto& sw = *s.createObject("Switch").addComponent<CameraSwitch_2>();
    for (const char* n : {"A", "B", "C"}) sw.objects.emplace_back(&s.createObject(n));
    // The first call already moves on to index 1, and the third wraps round to 0.
    for (int expect : {1, 2, 0}) {
        sw.NextCamera();
        EXPECT_EQ(activeIndex(sw.objects), expect);
    }
    LogCapture log;
    // Valid indices are 0 to 2. The switch has to leave both this number and the active object as
    // they were, with object 0 still on from the loop above.
    sw.m_CurrentActiveObject = 7;
    sw.NextCamera();
    EXPECT_EQ(sw.m_CurrentActiveObject, 7);
    EXPECT_EQ(activeIndex(sw.objects), 0) << "unchanged";
    auto& empty = *s.createObject("Empty Switch").addComponent<CameraSwitch_1>();
    empty.NextCamera();
    EXPECT_EQ(empty.m_CurrentActiveObject, 0);
    // One message from the bad index and one from the empty list; the capture began after the
    // normal cycle.
    EXPECT_EQ(log.count("to switch from"), 2);
}

// Checks both halves of the chase rig, how fast it closes in and which way it ends up facing, for
// a car at rest, one below the speed threshold and one moving sideways.
TEST(DriverCameras, TheChaseRigClosesOnTheVehicleAndLooksWhereItGoes) {
    struct Case {
        const char* what;
        Vec3 velocity;
        Vec3 expectForward;
    } cases[] = {
        {"standing still: the vehicle's forward axis", {}, {0, 0, 1}},
        {"slower than the threshold: still forward", {0.5f, 0, 0}, {0, 0, 1}},
        {"moving right: along the travel", {8, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frames of 0.02 s, the step that the expected closing rate below is worked out from.
        TestWorld tw(1.0f / 50.0f);
        CarCam* cam = nullptr;
        Rigidbody* body = nullptr;
        tw.load([&](Scene& s) {
            GameObject& car = s.createObject("Car");
            body = car.addComponent<Rigidbody>();
            // Without gravity the car does not fall, so its motion is the velocity the case sets.
            body->setUseGravity(false);
            GameObject& rig = s.createObject("Rig", &car.transform());
            rig.transform().setLocalPosition({0, 0, -10});
            // Starts a quarter turn away from the car's heading, so the cases that expect the
            // forward axis pass only if the rig really turns.
            rig.transform().setLocalRotation(Quat::euler(0, 90, 0));
            cam = rig.addComponent<CarCam>();
        });
        body->setVelocity(c.velocity);
        tw.frame();
        const Vec3 car = body->transform().position();
        // Measured after one frame, so the next frame is a single step to compare. From 10 units
        // away, 8 should be left; a car at 8 units a second covers 0.16 in that frame, which the
        // tolerance of 0.3 allows for.
        const float before = Vec3::distance(cam->transform().position(), car);
        tw.frame();
        // Each step closes 10 x 0.02 of the way.
        EXPECT_NEAR(Vec3::distance(cam->transform().position(), body->transform().position()), before * 0.8f, 0.3f);
        // Two seconds of frames for the turn to settle. A dot product above 0.99 means within
        // about 8 degrees of the expected direction.
        tw.frames(100);
        EXPECT_GT(Vec3::dot(cam->transform().forward(), c.expectForward), 0.99f);
        body->setVelocity(Vec3{});
    }
    // A rig whose parent has no body stays where it is.
    TestWorld tw;
    LogCapture log;
    GameObject* rig = nullptr;
    tw.load([&](Scene& s) {
        rig = &s.createObject("Loose Rig", &s.createObject("No Body").transform());
        rig->transform().setLocalPosition({0, 0, -10});
        rig->addComponent<CarCam>();
    });
    tw.frames(20);
    EXPECT_NEAR(rig->transform().position().z, -10, 1e-4f);
    EXPECT_TRUE(log.contains("has no vehicle body above it"));
}

// Checks the tilt of the chase look, driven by the device's axis, against its limits, then the
// turn of the cab look under different stored sensitivities.
TEST(DriverCameras, LookTiltsWithinItsLimitsAndTheCabCameraTakesTheStoredSensitivity) {
    VehicleWorld w;
    // The chase camera tilts with the device's look; the cab camera has the look pad's.
    EXPECT_EQ(w.truck().transform().childAtPath("12/0")->gameObject().getComponent<Car_Camrea_Rotation>()->axes, 2);
    EXPECT_NE(w.truck().transform().getChild(5)->gameObject().getComponent<Car_Inside_Cam_X>(), nullptr);
    GameObject& host = w.tw.scene().createObject("Look");
    auto& look = *host.addComponent<Car_Camrea_Rotation>();
    look.axes = 2;
    w.input.axis(names::input::MouseU, -1, InputSource::Device);
    // Three frames at full deflection give 30, so each adds 10 degrees, and an axis of -1 raises
    // the angle.
    w.tw.frames(3);
    EXPECT_FLOAT_EQ(look._rotationX, 30);
    // Ten more frames would reach 130 without the limit of 45.
    w.tw.frames(10);
    EXPECT_FLOAT_EQ(look._rotationX, 45) << "clamped";
    EXPECT_NEAR(Mathf::deltaAngle(0, host.transform().localEulerAngles().x), 45, 1e-3f);
    w.input.axis(names::input::MouseU, 1, InputSource::Device);
    // Going from 45 to -45 takes nine frames at 10 degrees each, so twenty also show that the
    // lower limit holds.
    w.tw.frames(20);
    EXPECT_FLOAT_EQ(look._rotationX, -45);
    // An axis keeps its value from frame to frame, so it is put back to zero before the next part.
    w.input.axis(names::input::MouseU, 0, InputSource::Device);

    // The cab camera turns with the on-screen look pad at the stored "slider22".
    struct Case {
        const char* what;
        bool store;
        float slider22;
        float degreesPerFrame;
    } cases[] = {{"never set: its own 10", false, 0, 10}, {"stored 2", true, 2, 2}, {"stored 0 holds it", true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The setting is written or removed before the component is added, so each case's new cab
        // camera starts with its own value in place. Removing the key differs from storing 0: the
        // first falls back to 10, the second stops the turn.
        if (c.store) Settings::setFloat(names::key::slider22.name, c.slider22);
        else Settings::deleteKey(names::key::slider22.name);
        GameObject& cab = w.tw.scene().createObject("Cab Look");
        cab.addComponent<Car_Inside_Cam_X>();
        w.tw.frame();
        // Taken after one frame with the axis at rest, so the difference below holds only the turn
        // made by the input.
        const float before = cab.transform().localEulerAngles().y;
        w.input.axis(names::input::MouseXLower, 0.5f);
        w.tw.frames(2);
        w.input.axis(names::input::MouseXLower, 0);
        w.tw.frame();
        // Two frames at half deflection: 2 x 0.5 x 10 is 10 degrees for the default, 2 degrees for
        // a stored 2, and none for 0.
        EXPECT_NEAR(Mathf::deltaAngle(before, cab.transform().localEulerAngles().y), 2 * 0.5f * c.degreesPerFrame, 1e-3f);
        w.tw.scene().destroy(&cab);
    }
    // Settings are reached through static calls and not through this world, so they are cleared
    // for the tests that follow.
    Settings::deleteAll();
}

// Drives the truck so that its gun camera enters two nested marked volumes and leaves them again,
// and checks the camera's local position at each stop.
TEST(DriverCameras, MarkedVolumesPullTheGunCameraInAndLetItGo) {
    GameObject* inner = nullptr;
    GameObject* outer = nullptr;
    VehicleWorld w([&](Scene& s) {
        // Both boxes are centred on z 60. The inner one covers 57 to 63 and the outer one 55 to
        // 65, so a camera at 60 is inside both at once.
        for (bool in : {true, false}) {
            GameObject& v = s.createObject(in ? "Inner" : "Outer");
            v.setTag(in ? names::tag::cameraTriggers[0] : names::tag::cameraTriggers[2]);
            v.setLayer(Layers::IgnoreRaycast);
            v.transform().setPosition({0, 0, 60});
            v.addComponent<BoxCollider>(Vec3{in ? 6.0f : 10.0f, 8, in ? 6.0f : 10.0f}, Vec3{0, 4, 0})->setTrigger(true);
            (in ? inner : outer) = &v;
        }
    });
    auto& seat = *w.truck().getComponentInChildren<car_weapon1>(true);
    auto& trigger = *w.truck().getComponentInChildren<Camera_Weapon_Trigger>(true);
    Transform& camera = trigger.transform();
    // Read before anyone takes the seat, so the check after sitting down shows that the camera has
    // not moved by itself.
    const Vec3 start = camera.localPosition();
    w.moveTo(w.doorOf(seat));
    w.tap(names::input::CarWeapon);
    ASSERT_TRUE(seat.OnTheCarWeapon);
    ASSERT_TRUE(camera.gameObject().activeInHierarchy());
    w.tw.frames(3);
    EXPECT_EQ(camera.localPosition(), start) << "away from the marked places";
    EXPECT_EQ(trigger.ve, start);
    LogCapture log;
    // The truck rolls into the marked place and out again.
    // Where the truck stands for the camera to stand at `z`.
    const float behind = camera.position().z - w.truck().transform().position().z;
    auto move = [&](float z) {
        // Places the truck by where its camera should be: if the camera stood 4 behind the truck,
        // `behind` would be -4 and move(60) would put the truck at 64.
        w.truckBody().setPosition({0, w.truck().transform().position().y, z - behind});
        w.tw.frames(3);
    };
    move(60);
    // Inside both volumes the camera takes the inner one's distance, and the log names that
    // volume.
    EXPECT_EQ(camera.localPosition(), (Vec3{0, 0, trigger.Camera_Trigger1_z}));
    EXPECT_TRUE(log.contains("Inner"));
    // At 120 the camera is far beyond the outer volume's edge at 65. It is then expected at its
    // parent's origin, which is written out here and not taken from `start`.
    move(120);
    EXPECT_EQ(camera.localPosition(), (Vec3{0, 0, 0}));
}
