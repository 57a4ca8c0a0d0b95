// The soldier templates: the child layout seats and pickups rely on, tags, the animator's
// parameters and layers, and the parts the control is wired to.

#include <gtest/gtest.h>

#include <string>

#include "combat/Rotationzpu.h"
#include "hud/Health_B.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RigidbodySync.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "soldier/PlayerViewController.h"
#include "soldier/ProtectCameraFromWallClip1.h"
#include "soldier/StopPlayerPassingAnimation.h"
#include "tests/soldier/SoldierFixture.h"

using namespace kv;
using namespace kv::test;
namespace layout = kv::content::soldier;

// Each skin gets a field of its own inside the loop, so nothing left by one soldier can satisfy
// the checks on the next. The table pairs a child path with a test of the object found there, and
// a failure is reported with both the skin and the path.
TEST(SoldierTemplate, EverySkinHasTheFixedChildLayout) {
    for (const char* skin : names::skin::all) {
        SCOPED_TRACE(skin);
        SoldierField f;
        GameObject& s = f.spawn({}, skin);
        EXPECT_EQ(s.name(), names::object::Character);
        EXPECT_EQ(s.tag(), names::tag::Player);

        // The lambdas capture nothing, so they convert to plain function pointers and everything
        // they test must come from the object passed in.
        struct Part {
            std::string_view path;
            bool (*has)(GameObject&);
        } parts[] = {
            {layout::kAimCamera, [](GameObject& o) { return o.getComponent<Camera>() != nullptr; }},
            {layout::kShootSpot, [](GameObject& o) { return o.transform().childCount() == 0; }},
            {layout::kHead,
             [](GameObject& o) { return o.compareTag(names::tag::PlayerHead) && o.getComponent<SphereCollider>(); }},
            {layout::kCameraRig, [](GameObject& o) { return o.getComponent<PlayerViewController>() != nullptr; }},
            {layout::kCameraHolder, [](GameObject& o) { return o.getComponent<ProtectCameraFromWallClip1>() != nullptr; }},
            {layout::kPlayerCamera, [](GameObject& o) { return o.getComponent<Camera>() != nullptr; }},
            {layout::kHealthBar, [](GameObject& o) { return o.getComponent<Health_B>() != nullptr; }},
            {layout::kPickPanel, [](GameObject& o) { return !o.activeSelf(); }},
            {layout::kPickContent, [](GameObject& o) { return o.name() == "Content"; }},
            {layout::kFrontDetector, [](GameObject& o) { return o.getComponent<StopPlayerPassingAnimation>() != nullptr; }},
            {layout::kNameTag, [](GameObject& o) { return o.getComponent<Text>() != nullptr; }},
            {layout::kCarryPoint, [](GameObject& o) { return o.name() == "Carry Point"; }},
        };
        for (const Part& p : parts) {
            Transform* t = s.transform().childAtPath(p.path);
            // ASSERT leaves the whole test here, skins not yet visited included, because the next
            // line dereferences the transform. A part that is present but wrong only fails its
            // EXPECT, and the rest of the table is still checked.
            ASSERT_NE(t, nullptr) << p.path;
            EXPECT_TRUE(p.has(t->gameObject())) << p.path;
        }
        // Shown at start: the soldier's controls; the scene's camera is off, the soldier's on.
        EXPECT_TRUE(f.at(layout::kControls).gameObject().activeSelf());
        EXPECT_FALSE(f.tw.scene().find("Main Camera"));
        // The soldier carries two cameras, one at kAimCamera and one at kPlayerCamera. The main
        // one has to be the player camera, which is why the aim camera must start inactive.
        EXPECT_EQ(Camera::main(), f.at(layout::kPlayerCamera).gameObject().getComponent<Camera>());
        EXPECT_FALSE(f.at(layout::kAimCamera).gameObject().activeSelf());
        EXPECT_NE(s.getComponent<NetworkView>(), nullptr);
    }
}

// The parameters are looked up by name, so a renamed one shows up here with the name that is
// missing. The list draws on both names::anim and soldieranim.
TEST(SoldierTemplate, AnimatorHasEveryParameterAndThreeLayers) {
    SoldierField f;
    f.spawn();
    Animator& a = f.animator();
    using namespace names::anim;
    for (const char* p : {Forward, Turn, Jump, OnGround, soldieranim::JumpLeg, soldieranim::Crouch, Enter, seat,
                          getSetEmblance, AimingUp, Aiming_R_L, RPG_Reload, inju, injuDown, Walk, IKLeftFootWeight,
                          IKRightFootWeight})
        EXPECT_TRUE(a.hasParameter(p)) << p;
    // The layer count is asserted first because the weight queries below need the weapon and crate
    // layers to exist. Both start at weight 0, which leaves the pose to the base layer.
    ASSERT_EQ(a.layerCount(), 3);
    EXPECT_FLOAT_EQ(a.getLayerWeight(WeaponLayer), 0);
    EXPECT_FLOAT_EQ(a.getLayerWeight(CrateLayer), 0);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(BaseLayer).isName(soldieranim::GroundedState));
}

// The references are compared by address: each must lead to the part inside this very soldier, and
// an equal component elsewhere would not do.
TEST(SoldierTemplate, ControlIsWiredToItsParts) {
    SoldierField f;
    f.spawn();
    ThirdPersonUserControl& u = f.control();
    EXPECT_TRUE(u.canDie);
    EXPECT_EQ(u.m_Character.get(), &f.body());
    EXPECT_EQ(u.m_Capsule.get(), &f.capsule());
    // Here m_Cam is the soldier's own root transform and not the transform of either camera. The
    // test for a scene without a camera expects the same.
    EXPECT_EQ(u.m_Cam.get(), &f.soldier->transform());
    EXPECT_EQ(u.PlayerViewRotatz.get(), &f.at(layout::kCameraRig).gameObject());
    EXPECT_NE(u.deathCam, nullptr);
    EXPECT_NE(u.Helth_B.get(), nullptr);
    // Offline the body synchroniser is a network-only part and is removed.
    EXPECT_EQ(f.soldier->getComponent<RigidbodySync>(), nullptr);
    // The rig's turning behaviour is the control's.
    EXPECT_EQ(f.at(layout::kCameraRig).gameObject().getComponent<PlayerViewController>()->RotationZpuScript.get(),
              u.RotatZ.get());
    // The cast gives null both for an unset reference and for a component of another type, so one
    // check covers both cases.
    EXPECT_NE(dynamic_cast<Rotationzpu*>(u.Aiming.get()), nullptr);
    EXPECT_NE(dynamic_cast<Rotationzpu*>(u.RotatZ.get()), nullptr);
    EXPECT_NE(f.at(layout::kCameraHolder).gameObject().getComponent<ProtectCameraFromWallClip1>()->ScopCameraMove.get(),
              nullptr);
}

// In a scene without a camera of its own the soldier's camera is the main camera, and the
// soldier does not switch it off as if it were the scene's.
TEST(SoldierTemplate, KeepsItsOwnCameraInASceneWithout) {
    // The world is set up by hand because the scene must hold no camera of its own, unlike the one
    // SoldierField builds. The templates have to be registered before find() can return "player 2"
    // further down.
    Settings::openInMemory();
    registerSoldierTestContent();
    TestWorld tw;
    // The box is 1 high and centred at y -0.5, so its top lies at -0.5 + 0.5 = 0, the height at
    // which the soldier is placed.
    tw.load([](Scene& s) { box(s, "Ground", {0, -0.5f, 0}, {50, 1, 50}); });
    GameObject* s = tw.scene().instantiate(*Templates::find("player 2"), {}, Quat::identity());
    // The frames let the components' first callbacks run before the wiring is read.
    tw.frames(2);
    auto* control = s->getComponent<ThirdPersonUserControl>();
    EXPECT_EQ(control->seceneCamera.get(), nullptr);
    // activeInHierarchy() is stricter than activeSelf(): it also fails when the camera itself is
    // on but one of its parents is switched off.
    EXPECT_TRUE(s->transform().childAtPath(layout::kPlayerCamera)->gameObject().activeInHierarchy());
    EXPECT_EQ(control->m_Cam.get(), &s->transform());
}
