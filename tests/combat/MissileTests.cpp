/*
 * Runs guided missiles, the cameras that go with them and a launch sound through short scenes at
 * 0.02 s a frame. One helper builds a motionless missile with a child camera, so steering and
 * homing can be read from rotation, and impact or the height limit from the explosion left behind.
 * Another scene puts a missile and its camera side by side under a rig, whose script switches the
 * view and sends messages to the interface object, where a spy records them. Contacts are built by
 * hand, and objects checked after their destruction are held by Ref.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/names.h"
#include "combat/Projectile.h"
#include "combat/Seek_Cam.h"
#include "combat/kornet_timed_camer.h"
#include "combat/play_Seek_a.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Slider.h"
#include "tests/combat/HealthTestScene.h"
#include "tests/support/MessageSpy.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr float kStep = 0.02f;

class MissileWorld : public TestWorld {
public:
    // Settings live in memory and are emptied first, so values from an earlier test do not reach
    // the scene. The health test templates are registered here because addKornet asks for its
    // explosion by name, so a MissileWorld must exist before that helper runs.
    MissileWorld() : TestWorld(kStep) {
        Settings::openInMemory();
        Settings::deleteAll();
        registerHealthTestTemplates();
    }
};

// A guided missile high above the ground, standing still so only its rotation changes, with
// its camera as a child.
Projectile& addKornet(Scene& s, float sensitivity = 1) {
    GameObject& o = s.createObject("missile");
    o.transform().setPosition(Vec3{0, 50, 0});
    o.addComponent<SphereCollider>(0.1f);
    o.addComponent<Rigidbody>()->setUseGravity(false);
    // As a child the camera turns with the missile, and would be destroyed with it unless moved to
    // another parent first.
    GameObject& cam = s.createObject("missile camera", &o.transform());
    cam.transform().setLocalEulerAngles(Vec3{10, 20, 0});
    GameObject& sen = s.createObject("sensitivity");
    auto* slider = sen.addComponent<Slider>();
    slider->setMaxValue(10);
    slider->setValue(sensitivity);
    auto* p = o.addComponent<Projectile>();
    p->Kornet = true;
    p->initialForce = 0;
    p->speed = 0;
    p->Camera = &cam.transform();
    p->Rocket = &o.transform();
    p->Sen = slider;
    // Tests count live copies of this template to tell that the missile exploded, and that it did
    // so once.
    p->explosion = healthTemplate("health test boom");
    return *p;
}

// Fills in by hand what the physics engine would pass, so a test can call onCollisionEnter for an
// object the missile does not touch.
Collision contactWith(GameObject& other, const Vec3& point) {
    Collision c;
    c.gameObject = &other;
    c.collider = other.getComponent<Collider>();
    c.transform = &other.transform();
    c.contacts.push_back(ContactPoint{point, Vec3{0, 1, 0}, 0, nullptr, c.collider});
    return c;
}

} // namespace

// Steering turns the missile about its own axes by (-v, h, 0) degrees a frame, times the
// slider; the horizontal axis alone does not turn it.
TEST(Kornet, SteersOnlyWhileTheVerticalAxisIsHeld) {
    struct Case {
        const char* what;
        float h, v, sensitivity;
        bool turns;
        // Degrees the nose rises in a frame, v times the slider: ten frames give 10 degrees at
        // sensitivity 1 and 20 at 2.
        float pitchUpPerFrame;
    } cases[] = {
        {"horizontal only: no turn", 1, 0, 1, false, 0},
        {"vertical: pitches", 0, 1, 1, true, 1},
        {"the slider multiplies", 0, 1, 2, true, 2},
        {"both axes: pitch and yaw", 1, 1, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissileWorld tw;
        ScriptedInput input(tw.world());
        tw.load([&](Scene& s) { addKornet(s, c.sensitivity); });
        input.axis("HorizontalKornet", c.h).axis("VerticalKornet", c.v);
        tw.frames(10);
        Transform& t = tw.scene().find("missile")->transform();
        if (!c.turns) {
            EXPECT_LT(Quat::angle(t.rotation(), Quat::identity()), 1e-3f);
            continue;
        }
        // forward has length 1, so its y is the sine of the climb angle: about 0.174 for 10
        // degrees.
        float pitch = std::asin(t.forward().y) * Mathf::Rad2Deg;
        if (c.h != 0) {
            // Turns about the missile's own axes affect one another once both are used, so the
            // climb is no longer exactly 10 degrees. Loose lower bounds show that both axes took
            // effect.
            EXPECT_GT(pitch, 5.0f);
            EXPECT_GT(t.forward().x, 0.05f);
        } else {
            EXPECT_NEAR(pitch, 10 * c.pitchUpPerFrame, 0.05f) << "ten frames";
            EXPECT_NEAR(t.forward().x, 0.0f, 1e-4f);
        }
    }
}

TEST(Kornet, CameraTurnsToAVehicleItHitsButNotToTheGround) {
    struct Case {
        const char* tag;
        bool turns;
    } cases[] = {{names::tag::Ground, false}, {"water", false}, {"Untagged", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MissileWorld tw;
        tw.load([&](Scene& s) {
            addKornet(s);
            GameObject& hit = s.createObject("hit");
            hit.setTag(c.tag);
            // Level with the missile and straight along x, so a camera facing it has forward.x =
            // 1. Ten units away it does not touch the missile, which leaves the call below as the
            // one impact.
            hit.transform().setPosition(Vec3{10, 50, 0});
            hit.addComponent<BoxCollider>();
        });
        tw.frame();
        Scene& s = tw.scene();
        Transform& cam = s.find("missile camera")->transform();
        const Quat before = cam.localRotation();
        s.find("missile")->getComponent<Projectile>()->onCollisionEnter(contactWith(*s.find("hit"), Vec3{9.5f, 50, 0}));
        if (c.turns) {
            EXPECT_NEAR(cam.forward().x, 1.0f, 1e-4f) << "looks at the vehicle";
        } else {
            EXPECT_EQ(cam.localRotation(), before);
        }
        // The explosion is expected for all three tags; the tag decides just the camera's turn.
        EXPECT_EQ(countLive(s, "health test boom"), 1);
    }
}

TEST(Kornet, LockedOnItTurnsToTheTargetAndExplodesBelowTheHeightLimit) {
    MissileWorld tw;
    tw.load([](Scene& s) {
        GameObject& target = s.createObject("enemy");
        target.setTag("Enemy");
        // At the missile's own height and a quarter turn from its heading, so homing shows as
        // forward.x going from 0 towards 1.
        target.transform().setPosition(Vec3{50, 50, 0});
        Projectile& p = addKornet(s);
        p.projectileType = Projectile::ProjectileType::Seeker;
        p.heightLimit = 20;
    });
    Scene& s = tw.scene();
    // A Ref turns false when its object is destroyed, which the last checks rely on; a plain
    // pointer would dangle.
    Ref<GameObject> missile = s.find("missile");
    tw.frames(20);
    EXPECT_LT(missile->transform().forward().x, 0.01f) << "no lock without SeeTarget";
    sendMessage(*missile, "active_ai_rocket");
    // At 0.02 s a frame, 20 x frame time is 0.4 of the way, so 20 frames leave next to nothing of
    // the quarter turn and the 0.95 bound has ample room.
    tw.frames(20);
    EXPECT_GT(missile->transform().forward().x, 0.95f) << "20 x frame time a frame toward the target";
    sendMessage(*missile, "deactive_ai_rocket");
    EXPECT_FALSE(missile->getComponent<Projectile>()->SeeTarget);

    // A tenth of a unit under the height limit of 20. With speed 0 and no gravity the missile
    // would not sink there by itself, so it is moved; one frame is then enough for it to explode
    // and be removed.
    missile->transform().setPosition(Vec3{0, 19.9f, 0});
    tw.frame();
    EXPECT_FALSE(missile);
    EXPECT_EQ(countLive(s, "health test boom"), 1);
}

TEST(Kornet, CameraJumpsOutOntoTheRocketsParentAtLaunch) {
    MissileWorld tw;
    tw.load([](Scene& s) {
        GameObject& rig = s.createObject("rig");
        Projectile& p = addKornet(s);
        p.transform().setParent(&rig.transform());
        p.canJumpOut = true;
    });
    tw.frame();
    Scene& s = tw.scene();
    // The camera began as the missile's child. Had it stayed one, destroying the missile below
    // would take it along.
    EXPECT_EQ(s.find("missile camera")->transform().parent(), &s.find("rig")->transform());
    s.destroy(s.find("missile"));
    tw.frame();
    EXPECT_NE(s.find("missile camera"), nullptr) << "the camera stays behind";
}

namespace {

// The gunner's camera "Kornet_Camera", another main camera, the interface object, and the rig
// with its missile camera "Kornet_R_Camera".
void handOverScene(Scene& s) {
    // Three cameras in this scene carry the MainCamera tag, so the tag alone cannot say which one
    // gets the view back. The test expects the one with this name to return and "scene camera" to
    // stay off.
    GameObject& gunner = s.createObject(names::object::Kornet_Camera);
    gunner.setTag(names::tag::MainCamera);
    GameObject& other = s.createObject("scene camera");
    other.setTag(names::tag::MainCamera);
    GameObject& ui = s.createObject("interface");
    ui.setTag(names::tag::UiControll);
    ui.addComponent<MessageSpy>(std::vector<std::string>{names::msg::uiKornetOn, names::msg::offCarweapon,
                                                         names::msg::weapon, names::msg::onCarweapon});
    GameObject& rig = s.createObject("rig");
    GameObject& missile = s.createObject("missile", &rig.transform());
    // Beside the missile under the rig, not below it, so this camera outlives the missile and goes
    // with the rig.
    GameObject& cam = s.createObject(names::object::Kornet_R_Camera, &rig.transform());
    cam.setTag(names::tag::MainCamera);
    auto* k = rig.addComponent<kornet_timed_camer>();
    // Seconds counted from when the target is gone, not from launch.
    k->lifeTime = 2;
    k->target = &missile.transform();
}

// Keeps the order in which the messages came, so a test checks their sequence as well as their
// names.
std::vector<std::string> uiCalls(Scene& s) {
    std::vector<std::string> out;
    for (auto& c : s.find("interface")->getComponent<MessageSpy>()->calls()) out.push_back(c.name);
    return out;
}

} // namespace

TEST(kornet_timed_camer, HandsTheViewBackBeforeTheRigGoes) {
    MissileWorld tw;
    tw.load(handOverScene);
    tw.frame();
    Scene& s = tw.scene();
    // find returns null for an object that is switched off. The gunner's camera still exists, as
    // the same lookup succeeds later on.
    EXPECT_EQ(s.find(names::object::Kornet_Camera), nullptr) << "only the missile's camera stays on";
    EXPECT_EQ(s.find("scene camera"), nullptr);
    ASSERT_NE(s.find(names::object::Kornet_R_Camera), nullptr);
    Ref<GameObject> rig = s.find("rig");

    tw.seconds(1);
    EXPECT_TRUE(rig) << "the missile still flies";
    s.destroy(s.find("missile"));
    tw.frame(); // the missile is gone at the end of this frame
    tw.frame(); // the rig sees it gone
    // Time since the rig saw the missile gone: 1.8 s here, 1.94 s after the next step and 2.06 s
    // after the last. These fall around the hand-over at 2 - 0.1 = 1.9 s and the removal at 2 s.
    // The second of flight before does not count.
    tw.seconds(1.8f);
    EXPECT_EQ(s.find(names::object::Kornet_Camera), nullptr);
    EXPECT_TRUE(uiCalls(s).empty());
    tw.seconds(0.14f); // lifeTime - 0.1 s after the missile went
    EXPECT_NE(s.find(names::object::Kornet_Camera), nullptr) << "the gunner's camera is back";
    EXPECT_EQ(s.find("scene camera"), nullptr) << "only the gunner's camera returns";
    EXPECT_EQ(uiCalls(s), (std::vector<std::string>{names::msg::weapon, names::msg::onCarweapon}));
    EXPECT_TRUE(rig);
    tw.seconds(0.12f);
    EXPECT_FALSE(rig) << "removed lifeTime after the missile went";
}

TEST(kornet_timed_camer, ReleasingFireRestoresTheMissileControlsOnce) {
    MissileWorld tw;
    ScriptedInput input(tw.world());
    tw.load(handOverScene);
    tw.frame();
    input.press(names::input::Fire1);
    tw.frames(3);
    // The release sends the two messages, and the tap that follows is a second release that must
    // add nothing. The missile is still there at the end, so the hand-back messages are absent
    // too.
    input.release(names::input::Fire1);
    tw.frames(2);
    input.tap(names::input::Fire1);
    tw.frames(3);
    EXPECT_EQ(uiCalls(tw.scene()), (std::vector<std::string>{names::msg::uiKornetOn, names::msg::offCarweapon}));
}

TEST(Seek_Cam, FollowsTheMissileAcrossAndUpButKeepsItsDepth) {
    MissileWorld tw;
    // Made before the load, so that a line logged as the camera starts up is caught.
    LogCapture log;
    tw.load([](Scene& s) {
        GameObject& m = s.createObject("missile");
        m.setTag(names::tag::Seek);
        m.transform().setPosition(Vec3{10, 4, 100});
        s.createObject("cam").addComponent<Seek_Cam>();
    });
    tw.seconds(2);
    Vec3 p = tw.scene().find("cam")->transform().position();
    EXPECT_TRUE(log.contains("we found you"));
    EXPECT_NEAR(p.x, 10, 0.01f);
    EXPECT_NEAR(p.y, 4, 0.01f);
    // x and y are compared with a margin, but z must be exactly 0: the missile's depth of 100 is
    // not followed at all.
    EXPECT_EQ(p.z, 0);

    // No object is tagged Seek this time, so the camera must stay exactly at the origin. The log
    // still holds the first scene's line and has to be cleared before the check.
    tw.load([](Scene& s) { s.createObject("cam").addComponent<Seek_Cam>(); });
    log.clear();
    tw.seconds(1);
    EXPECT_EQ(tw.scene().find("cam")->transform().position(), Vec3{});
    EXPECT_FALSE(log.contains("we found you"));
}

TEST(play_Seek_a, PlaysTheFireSoundThenTheRocketOnce) {
    MissileWorld tw;
    tw.load([](Scene& s) {
        GameObject& o = s.createObject("launcher");
        // Keeps the source from playing by itself, so the sounds counted below come from the
        // script.
        o.addComponent<AudioSource>()->playOnAwake = false;
        auto* p = o.addComponent<play_Seek_a>();
        p->fireSound = "fire";
        p->RocketSound = "rocket";
    });
    // Three frames, so a sound repeated from frame to frame would push the count past two.
    tw.frames(3);
    const auto& shots = tw.scene().find("launcher")->getComponent<AudioSource>()->recentOneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, "fire");
    EXPECT_EQ(shots[1].clip, "rocket");
}
