// The bot's steering of the soldier: which stick and look values walk it to a point and turn it
// to a target, through the same named inputs a player uses.

#include <gtest/gtest.h>

#include "app/SoldierDriver.h"
#include "engine/core/Mathf.h"
#include "engine/input/InputSystem.h"
#include "tests/soldier/SoldierFixture.h"

using namespace kv;
using namespace kv::test;
using kv::app::SoldierDriver;

// Each case stands at the origin facing +Z, so the expected values follow from the bearing of the
// point. For {1, 0, 10} the angle is atan(1/10) = 5.7106 degrees, which is lookX, and its cosine,
// 0.9950, is the stick. At 90 degrees the cosine is 0 and the turn is held to 10.
TEST(SoldierDriver, SteeringFromAPose) {
    SoldierDriver d;
    struct Case {
        const char* what;
        Vec3 point;
        bool walk;
        float vertical, lookX;
        bool arrived, facing;
    } cases[] = {
        {"straight ahead: full stick, no turn", {0, 0, 10}, true, 1, 0, false, true},
        {"to the right: turn right, no walk", {10, 0, 0}, true, 0, 10, false, false},
        {"to the left: turn left", {-10, 0, 0}, true, 0, -10, false, false},
        {"a little right: walk and turn that much", {1, 0, 10}, true, 0.9950f, 5.7106f, false, false},
        {"within the radius: stand", {0.5f, 0, 0.5f}, true, 0, 0, true, true},
        {"height does not matter", {0, 3, 10}, true, 1, 0, false, true},
        {"facing only: no walk", {0, 0, 10}, false, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The radius is 1, so {0.5, 0, 0.5}, about 0.71 away, counts as arrived.
        auto s = d.steer({0, 0, 0}, {0, 0, 1}, c.point, c.walk, 1.0f, false);
        EXPECT_NEAR(s.vertical, c.vertical, 1e-3f);
        EXPECT_NEAR(s.lookX, c.lookX, 1e-3f);
        EXPECT_EQ(s.arrived, c.arrived);
        EXPECT_EQ(s.facing, c.facing);
    }
}

TEST(SoldierDriver, WalksTheSoldierToAPointAndFacesATarget) {
    SoldierField f;
    f.spawnAndPlay();
    SoldierDriver d;
    InputChannel& pad = f.tw.world().system<InputSystem>().onScreen();
    const Vec3 point{6, 0, -8};
    bool arrived = false;
    // Steer first, then run the frame that acts on the pad; the limit is 15 s of 1/60 s frames.
    for (int i = 0; i < 60 * 15 && !arrived; ++i) {
        arrived = d.walkTo(pad, f.soldier->transform(), point, 1.0f);
        f.tw.frame();
    }
    ASSERT_TRUE(arrived);
    f.tw.seconds(0.5f);
    EXPECT_LT(Vec3::distance(Vec3(f.position().x, 0, f.position().z), point), 1.3f);
    // The point is 10 from the start (6 and 8 on the axes), so stopping at the radius leaves about
    // 9 to walk.
    EXPECT_GT(d.travelled(), 8.5f);

    const Vec3 target{-20, 0, -8};
    bool facing = false;
    for (int i = 0; i < 120 && !facing; ++i) {
        facing = d.face(pad, f.soldier->transform(), target);
        f.tw.frame();
    }
    ASSERT_TRUE(facing);
    f.tw.frames(5);
    const Vec3 to = (target - f.position());
    // Height is dropped from the direction so that only the heading is measured.
    EXPECT_LT(std::abs(Vec3::signedAngle(f.soldier->transform().forward(), Vec3(to.x, 0, to.z), Vec3::up())), 4.0f);
    // Standing still once it stops steering.
    d.stop(pad);
    // Let leftover motion die out before taking the reference position.
    f.tw.seconds(0.5f);
    const Vec3 here = f.position();
    f.tw.seconds(1);
    EXPECT_LT(Vec3::distance(here, f.position()), 0.02f);
}
