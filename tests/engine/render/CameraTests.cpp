/*
 * Checks camera projection against screen points worked out by hand, and which camera counts as
 * the main one. Screen points are in pixels from the bottom-left corner, with z the distance along
 * the view direction, negative behind the camera. The expected values assume a 1920 by 1080 screen
 * until a test sets another size.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/support/TestWorld.h"

namespace kv {
namespace {

void expectNear(const Vec3& got, const Vec3& want, float tol = 0.05f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST(Camera, WorldToScreenMapsCentreEdgesAndBehind) {
    test::TestWorld tw;
    auto* cam = tw.object("camera").addComponent<Camera>();
    // Half the view's height at distance 10 is about 5.77, and half its width about 10.26. At
    // distance 20 the same x covers only half the way to the edge: 960 + 480 = 1440.
    const float halfH = 10 * std::tan(30 * Mathf::Deg2Rad); // fov 60 at distance 10
    const float halfW = halfH * 1920.0f / 1080.0f;
    struct Case {
        const char* what;
        Vec3 world;
        Vec3 screen;
    } cases[] = {
        {"centre", {0, 0, 10}, {960, 540, 10}},
        {"top edge", {0, halfH, 10}, {960, 1080, 10}},
        {"bottom-left corner", {-halfW, -halfH, 10}, {0, 0, 10}},
        {"right edge", {halfW, 0, 10}, {1920, 540, 10}},
        {"twice as far, half way out", {halfW, 0, 20}, {1440, 540, 20}},
        // Behind the camera the projection flips: right of the axis lands left of centre.
        {"behind, right of the axis", {halfW / 2, 0, -10}, {480, 540, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 s = cam->worldToScreenPoint(c.world);
        expectNear(s, c.screen);
        // Going back must return the starting point, also from behind the camera. The tolerance
        // grows with the point's distance from the origin, as float error does.
        expectNear(cam->screenToWorldPoint(s), c.world, 1e-3f * (1 + c.world.magnitude()));
    }
    // A point on the camera plane stays finite.
    Vec3 plane = cam->worldToScreenPoint({1, 0, 0});
    // At zero depth the perspective divide would be by zero, giving infinity or NaN if it were not
    // guarded.
    EXPECT_TRUE(plane.isFinite());
}

TEST(Camera, ProjectionFollowsPoseScreenSizeAndMode) {
    test::TestWorld tw;
    GameObject& o = tw.object("camera");
    o.transform().setPosition({5, 2, 0});
    o.transform().setEulerAngles({0, 90, 0}); // looking along +X
    auto* cam = o.addComponent<Camera>();
    expectNear(cam->worldToScreenPoint({15, 2, 0}), {960, 540, 10});
    // The same camera must pick up the new size without being touched, moving the centre to 400,
    // 300.
    Screen::setSize(800, 600);
    EXPECT_EQ(cam->pixelWidth(), 800);
    expectNear(cam->worldToScreenPoint({15, 2, 0}), {400, 300, 10});
    // Viewport x and y run from 0 to 1 while z is still a distance: 3 ahead of x 5 is 8.
    expectNear(cam->viewportToWorldPoint({0.5f, 0.5f, 3}), {8, 2, 0}, 1e-4f);

    cam->orthographic = true;
    // This is half the visible height, so from the camera's y of 2 the top edge lies at 7.
    cam->orthographicSize = 5;
    // Ortho: 5 units up is the top edge at any distance.
    expectNear(cam->worldToScreenPoint({105, 7, 0}), {400, 600, 100});
}

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    test::TestWorld tw;
    auto make = [&](const char* name, bool tagged, bool enabled, bool active) {
        GameObject& o = tw.object(name);
        if (tagged) o.setTag("MainCamera");
        auto* c = o.addComponent<Camera>();
        c->setEnabled(enabled);
        o.setActive(active);
        return c;
    };
    EXPECT_EQ(Camera::main(), nullptr);
    make("untagged", false, true, true);
    Camera* off = make("disabled", true, false, true);
    make("inactive", true, true, false);
    Camera* on = make("main", true, true, true);
    EXPECT_EQ(Camera::main(), on);
    off->setEnabled(true);
    // Both tagged cameras are now enabled, and the one made earlier wins.
    EXPECT_EQ(Camera::main(), off);
    off->gameObject().setTag("Untagged");
    on->depth = -1;
    EXPECT_EQ(Camera::main(), on);
    auto all = Camera::allCameras();
    // The inactive object's camera is left out, though the camera itself is enabled; the untagged
    // ones count.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.front(), on); // lowest depth first
}

} // namespace
} // namespace kv
