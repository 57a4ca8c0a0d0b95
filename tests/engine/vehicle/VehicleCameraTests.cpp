/*
 * Checks the chase camera against a car standing on flat ground: where it settles, how it follows
 * a turn, and when look input may orbit it. The steps share one world and run in order, each
 * starting from the pose and input the previous one left.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/vehicle/VehicleCamera.h"
#include "tests/engine/vehicle/CarRig.h"

using namespace kv;
using namespace kv::test;

TEST(VehicleCamera, CarriesThePackageTagAndChasesTheCarFromBehind) {
    TestWorld w(0.02f);
    Car car;
    VehicleCamera* cam = nullptr;
    w.load([&](Scene& s) {
        makeGround(s);
        car = makeCar(s, {0, 0, 0}, 90);
        GameObject& c = s.createObject("drive camera", &car.root->transform());
        cam = c.addComponent<VehicleCamera>();
    });
    EXPECT_EQ(cam->gameObject().tag(), VehicleCamera::Tag);
    EXPECT_EQ(w.scene().findAllWithTag(VehicleCamera::Tag).size(), 1u);
    w.frames(2);
    const Transform& t = cam->transform();
    // The ideal spot is level with the car, so the horizontal offset and the height are checked
    // apart.
    Vec3 behind = car.position() - car.root->transform().forward() * cam->distance;
    const Vec3 off = t.position() - behind;
    EXPECT_LT(std::hypot(off.x, off.z), 0.2f);
    EXPECT_NEAR(t.position().y, car.position().y + cam->height, 0.2f);
    EXPECT_GT(Vec3::dot(t.forward(), car.root->transform().forward()), 0.9f) << "looks the way the car faces";

    // The car turns; the camera swings round behind it, damped.
    car.root->transform().setRotation(Quat::euler(0, 180, 0));
    w.frame();
    // Behind was -x while the car faced +x; facing -z, it becomes +z.
    EXPECT_GT(Vec3::dot(t.position() - car.position(), Vec3{-1, 0, 0}), 3.0f) << "not there at once";
    w.seconds(4.0f);
    EXPECT_GT(Vec3::dot(t.position() - car.position(), Vec3{0, 0, 1}), cam->distance - 0.5f);

    // The touch-look pad orbits it only while allowed.
    InputChannel& screen = w.world().system<InputSystem>().onScreen();
    screen.setAxis("Mouse x", 10);
    w.seconds(0.5f);
    EXPECT_EQ(cam->orbitX, 0.0f);
    // The axis keeps the value set above, so only this flag differs between the two checks.
    cam->canInputMouseXY = true;
    w.frames(3);
    EXPECT_GT(cam->orbitX, 0.0f);
}
