// The soldier's cameras and look: the follow rig that orbits on a drag and returns, the wall
// clip and scope position, the scope's field of view, camera collision, and the look units.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Cursor.h"
#include "engine/ui/Button.h"
#include "soldier/CameraCollision.h"
#include "soldier/NewBehaviourScript0.h"
#include "soldier/Player_Look.h"
#include "soldier/PlayerViewController.h"
#include "soldier/ProtectCameraFromWallClip1.h"
#include "soldier/Rot.h"
#include "soldier/RotationPlayerCameras.h"
#include "soldier/RotationPlayerMainMenu.h"
#include "soldier/RotationPlayerTestNetwork.h"
#include "soldier/smooth.h"
#include "tests/soldier/SoldierFixture.h"

using namespace kv;
using namespace kv::test;
namespace layout = kv::content::soldier;

namespace {

float rigDistance(SoldierField& f) {
    return Vec3::distance(f.at(layout::kCameraRig).position(), f.position());
}

} // namespace

TEST(SoldierCamera, FollowRigOrbitsOnTheLookDragAndReturns) {
    SoldierField f;
    f.spawnAndPlay();
    f.soldier->transform().setRotation(Quat::euler(0, 90, 0)); // facing +X
    f.tw.frame();
    auto& rig = *f.at(layout::kCameraRig).gameObject().getComponent<PlayerViewController>();
    ThirdPersonUserControl& u = f.control();
    ASSERT_LT(rigDistance(f), 0.01f);

    f.input.axis(names::input::MouseXLook, 0.5f);
    f.tw.seconds(1);
    EXPECT_TRUE(rig.lookAround);
    EXPECT_FALSE(u.RotatZ->enabled()); // no turning while the player looks around
    EXPECT_NEAR(rigDistance(f), rig.orbitDistance, 0.3f);
    // The orbit is about the soldier's heading: it starts behind the soldier (-X here) and
    // swings no further than the yaw limit.
    const Vec3 off = f.at(layout::kCameraRig).position() - f.position();
    EXPECT_LT(off.x, 0);
    EXPECT_FLOAT_EQ(rig.currentX, rig.maximumVert);
    // It keeps looking at the soldier.
    const Vec3 toSoldier = (f.position() - f.at(layout::kCameraRig).position()).normalized();
    EXPECT_GT(Vec3::dot(f.at(layout::kCameraRig).forward(), toSoldier), 0.99f);

    f.input.axis(names::input::MouseXLook, 0);
    f.tw.seconds(6);
    EXPECT_FALSE(rig.lookAround);
    EXPECT_TRUE(u.RotatZ->enabled());
    EXPECT_LT(rigDistance(f), 0.05f);
    EXPECT_LT(Quat::angle(f.at(layout::kCameraRig).rotation(), f.soldier->transform().rotation()), 1.0f);
}

// Dragging up or down tilts the orbit no lower than 7 and no higher than 50 degrees.
TEST(SoldierCamera, OrbitPitchStaysBetweenSevenAndFiftyDegrees) {
    struct Case {
        float drag;
        float pitch;
    } cases[] = {{1, 7}, {-1, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag);
        SoldierField f;
        f.spawnAndPlay();
        auto& rig = *f.at(layout::kCameraRig).gameObject().getComponent<PlayerViewController>();
        f.input.axis(names::input::MouseYLook, c.drag);
        f.tw.seconds(2);
        ASSERT_TRUE(rig.lookAround);
        EXPECT_FLOAT_EQ(rig.currentY, c.pitch);
        // The camera has settled on that slope, behind the soldier.
        const Vec3 off = f.at(layout::kCameraRig).position() - f.position();
        const float elevation = std::atan2(off.y, std::hypot(off.x, off.z)) * Mathf::Rad2Deg;
        EXPECT_NEAR(elevation, c.pitch, 1.0f);
        EXPECT_NEAR(off.magnitude(), rig.orbitDistance, 0.3f);
    }
}

TEST(SoldierCamera, LookDragBeforeThePlayStartsOnlyStopsTheTurning) {
    SoldierField f;
    f.spawn();
    auto& rig = *f.at(layout::kCameraRig).gameObject().getComponent<PlayerViewController>();
    f.control().RotatZ->setEnabled(true);
    f.input.axis(names::input::MouseYLook, 1);
    f.tw.seconds(0.5f);
    EXPECT_FALSE(rig.lookAround);
    EXPECT_FALSE(f.control().RotatZ->enabled());
    EXPECT_LT(rigDistance(f), 0.01f);
    f.input.axis(names::input::MouseYLook, 0);
    f.tw.frames(3);
    EXPECT_FALSE(f.control().RotatZ->enabled()); // on again only once the play has started
}

TEST(SoldierCamera, RigWithoutTargetStaysPut) {
    TestWorld tw;
    ScriptedInput input(tw.world());
    GameObject& o = tw.object("rig");
    o.transform().setPosition({1, 2, 3});
    auto* rig = o.addComponent<PlayerViewController>();
    rig->PlayerViewCanPlay = true;
    for (float drag : {0.0f, 1.0f}) {
        input.axis(names::input::MouseXLook, drag);
        tw.seconds(0.5f);
        EXPECT_EQ(o.transform().position(), Vec3(1, 2, 3));
    }
}

TEST(SoldierCamera, WallBehindTheSoldierPullsTheCameraInAndLetsItOut) {
    SoldierField f([](Scene& s) { box(s, "Wall", {0, 1.5f, -2.0f}, {6, 3, 0.2f}); });
    f.spawnAndPlay();
    Transform& cam = f.at(layout::kPlayerCamera);
    auto& clip = *f.at(layout::kCameraHolder).gameObject().getComponent<ProtectCameraFromWallClip1>();
    ASSERT_NEAR(clip.m_OriginalDist, 3.5f, 0.05f);
    f.tw.seconds(0.5f);
    EXPECT_TRUE(clip.protecting());
    // At the wall's near face, 1.9 m behind the pivot.
    EXPECT_NEAR(-cam.localPosition().z, 1.9f, 0.02f);
    EXPECT_FLOAT_EQ(cam.localPosition().x, 0);

    destroy(f.tw.scene().find("Wall"));
    f.tw.seconds(2);
    EXPECT_FALSE(clip.protecting());
    EXPECT_NEAR(-cam.localPosition().z, clip.m_OriginalDist, 0.02f);
}

TEST(SoldierCamera, ScopeButtonMovesTheCameraToTheScopePositionAndBack) {
    SoldierField f([](Scene& s) { box(s, "Wall", {0, 1.5f, -2.0f}, {6, 3, 0.2f}); });
    f.spawnAndPlay();
    Transform& holder = f.at(layout::kCameraHolder);
    auto& clip = *holder.gameObject().getComponent<ProtectCameraFromWallClip1>();
    Button& scope = *clip.ScopCameraMove;
    const Vec3 home = holder.localPosition();

    ASSERT_TRUE(scope.click());
    EXPECT_TRUE(clip.scopecamera12);
    EXPECT_EQ(holder.localPosition(), Vec3(clip.X, clip.Y, clip.Z));
    // At the scope position walls are ignored: the camera stays where it was.
    const Vec3 cam = f.at(layout::kPlayerCamera).localPosition();
    destroy(f.tw.scene().find("Wall"));
    f.tw.seconds(1);
    EXPECT_EQ(f.at(layout::kPlayerCamera).localPosition(), cam);

    ASSERT_TRUE(scope.click());
    EXPECT_FALSE(clip.scopecamera12);
    EXPECT_EQ(holder.localPosition(), home);
    f.tw.seconds(2);
    EXPECT_NEAR(-f.at(layout::kPlayerCamera).localPosition().z, clip.m_OriginalDist, 0.02f);
}

TEST(SoldierCamera, ScopeButtonZoomsTheFieldOfView) {
    struct Case {
        const char* what;
        bool cameraSen;
        int taps;
        float fov;
    } cases[] = {
        {"one press zooms in", true, 1, 30},
        {"a second press zooms out", true, 2, 60},
        {"without cameraSen the press is ignored", false, 1, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        ScriptedInput input(tw.world());
        GameObject& o = tw.object("aim");
        auto* cam = o.addComponent<Camera>();
        cam->fieldOfView = 45;
        auto* r = o.addComponent<RotationPlayerCameras>();
        r->axes = RotationAxis::Mouse_y;
        r->cameraSen = c.cameraSen;
        r->FeldOfView = 30;
        tw.frame();
        for (int i = 0; i < c.taps; ++i) {
            input.tap(names::input::Scop);
            tw.frames(3);
        }
        EXPECT_FLOAT_EQ(cam->fieldOfView, c.fov);
    }
}

// The aiming camera of the template zooms with "Scop" once drawn.
TEST(SoldierCamera, AimingCameraOfTheSoldierZooms) {
    SoldierField f;
    f.spawnAndPlay();
    GameObject& aim = f.at(layout::kAimCamera).gameObject();
    aim.setActive(true);
    f.tw.frame();
    f.input.tap(names::input::Scop);
    f.tw.frames(3);
    EXPECT_FLOAT_EQ(aim.getComponent<Camera>()->fieldOfView, 30);
}

TEST(SoldierCamera, LookPitchesTheCamerasWithinLimits) {
    SoldierField f;
    f.spawnAndPlay();
    f.input.axis(names::input::MouseYLower, 2); // a drag up pitches the cameras up (negative x)
    f.tw.frames(10);
    auto pitchOf = [](Transform& t) { return Mathf::deltaAngle(0, t.localEulerAngles().x); };
    EXPECT_NEAR(pitchOf(f.at(layout::kCameraPivot)), -20, 0.01f);
    // The aiming camera (off until a weapon brings it up) takes that pitch then (pickup tests).
    f.tw.frames(60);
    EXPECT_NEAR(pitchOf(f.at(layout::kCameraPivot)), -45, 0.01f);
}

// The soldier turns by the look pad's "Mouse x" degrees a frame. The stored sensitivities
// ("slider22", "slider3") belong to the vehicle's inside camera and the turrets: a fresh store
// (where they read 0) must not freeze the soldier's turn, and stored values do not change it.
TEST(SoldierCamera, TurnIsOneDegreePerUnitWhateverTheStoredSensitivities) {
    struct Case {
        const char* what;
        bool store;
        float slider22, slider3;
    } cases[] = {
        {"a fresh store", false, 0, 0},
        {"sensitivities stored as 0", true, 0, 0},
        {"sensitivities stored as 5", true, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoldierField f;
        if (c.store) {
            Settings::setFloat(names::key::slider22.name, c.slider22);
            Settings::setFloat(names::key::slider3.name, c.slider3);
        }
        f.spawnAndPlay();
        const float before = f.yaw();
        f.input.axis(names::input::MouseXLower, 1.5f);
        f.tw.frames(10);
        f.input.axis(names::input::MouseXLower, 0);
        f.tw.frame();
        EXPECT_NEAR(Mathf::deltaAngle(before, f.yaw()), 15.0f, 1e-3f);
    }
    Settings::deleteAll();
}

TEST(SoldierCamera, CameraCollisionSettlesInFrontOfObstacles) {
    struct Case {
        const char* what;
        float wallAt; // distance from the parent; 0: no wall
        float settles;
    } cases[] = {
        {"no obstacle: the full distance", 0, 5},
        {"an obstacle beyond the full distance", 10, 5},
        {"an obstacle at 2: 90 % of it", 2, 1.8f},
        {"an obstacle very near: the least distance", 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        if (c.wallAt > 0) {
            GameObject& wall = tw.object("wall");
            wall.transform().setPosition({0, 0, -c.wallAt - 0.1f});
            wall.addComponent<BoxCollider>(Vec3{4, 4, 0.2f});
        }
        GameObject& parent = tw.object("pivot");
        GameObject& cam = tw.scene().createObject("camera", &parent.transform());
        cam.transform().setLocalPosition({0, 0, -3});
        auto* cc = cam.addComponent<CameraCollision>();
        cc->minDistance = 1;
        cc->maxDistance = 5;
        cc->smooth = 10;
        tw.seconds(3);
        EXPECT_NEAR(cc->distance, c.settles, 1e-3f);
        EXPECT_NEAR(-cam.transform().localPosition().z, c.settles, 0.01f);
    }
}

TEST(SoldierLook, PlayerLookTurnsClampsAndLocksTheCursor) {
    TestWorld tw;
    ScriptedInput input(tw.world());
    GameObject& character = tw.object("character");
    GameObject& head = tw.scene().createObject("head", &character.transform());
    Player_Look look;
    look.Init(character.transform(), head.transform());

    input.axis(names::input::MouseX, 1, InputSource::Device).axis(names::input::MouseY, 10, InputSource::Device);
    tw.frame();
    for (int i = 0; i < 10; ++i) look.LookRotation(character.transform(), head.transform());
    // 10 frames x 2 degrees of yaw; the pitch stops at the clamp (looking up is negative x).
    EXPECT_NEAR(Mathf::deltaAngle(0, character.transform().localEulerAngles().y), 20, 1e-2f);
    EXPECT_NEAR(Mathf::deltaAngle(0, head.transform().localEulerAngles().x), -90, 0.05f);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible());

    input.tapKey(KeyCode::Escape);
    tw.frames(2); // released in the second frame
    look.UpdateCursorLock();
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    EXPECT_TRUE(Cursor::visible());
    look.SetCursorLock(false);
    EXPECT_FALSE(look.lockCursor);
}

TEST(SoldierLook, SimpleLookComponents) {
    TestWorld tw;
    ScriptedInput input(tw.world());
    auto yawOf = [](GameObject& o) { return Mathf::deltaAngle(0, o.transform().eulerAngles().y); };

    GameObject& menu = tw.object("turntable");
    menu.addComponent<RotationPlayerMainMenu>();
    GameObject& pointer = tw.object("pointer look");
    pointer.addComponent<NewBehaviourScript0>()->sensHorizontal = 2;
    GameObject& pivot = tw.object("pivot");
    GameObject& player = tw.scene().createObject("player", &pivot.transform());
    player.setTag(names::tag::Player);
    GameObject& rigObject = tw.object("rig");
    auto* rig = rigObject.addComponent<RotationPlayerTestNetwork>();
    GameObject& head = tw.object("head");
    head.addComponent<Rot>()->damping = 1000;

    input.axis(names::input::MouseXLower, 1).axis(names::input::MouseX, 1, InputSource::Device);
    input.axis(names::input::MouseXLower, 30, InputSource::Device);
    tw.frames(6); // requests made before a frame are seen from its first sample on
    // The turntable turns against the drag, per second.
    EXPECT_NEAR(yawOf(menu), -6 * 10.0f / 60.0f, 1e-3f);
    // The device pointer look turns with it, per frame.
    EXPECT_NEAR(yawOf(pointer), 6 * 2.0f, 1e-3f);
    // The pivot rig: dragging right turns left, m_TurnSpeed a frame; it found the player's pivot.
    EXPECT_EQ(rig->m_Pivot.get(), &pivot.transform());
    EXPECT_NEAR(yawOf(rigObject), -6 * 1.5f, 1e-3f);
    // The head look stops at its yaw limit.
    EXPECT_NEAR(yawOf(head), 20, 0.01f);

    // Paused: the rig stands still.
    Time::setTimeScale(0);
    tw.frames(5);
    EXPECT_NEAR(yawOf(rigObject), -6 * 1.5f, 1e-3f);
    Time::setTimeScale(1);
}

TEST(SoldierLook, SmoothFollowStaysBehindAndAbove) {
    TestWorld tw;
    GameObject& target = tw.object("target");
    target.transform().setPositionAndRotation({5, 0, 5}, Quat::euler(0, 90, 0));
    GameObject& cam = tw.object("camera");
    auto* s = cam.addComponent<smooth>();
    s->target = &target.transform();
    tw.seconds(5);
    // Behind a target facing +X is -X; height rises to 5; it looks at the target.
    EXPECT_NEAR(cam.transform().position().x, 5 - 10, 0.05f);
    EXPECT_NEAR(cam.transform().position().y, 5, 0.05f);
    EXPECT_NEAR(cam.transform().position().z, 5, 0.05f);
    const Vec3 to = (target.transform().position() - cam.transform().position()).normalized();
    EXPECT_GT(Vec3::dot(cam.transform().forward(), to), 0.999f);
}
