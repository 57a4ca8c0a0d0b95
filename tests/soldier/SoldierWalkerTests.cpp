// The other walkers: the character-controller walker with its look unit and footsteps, and the
// navigation-driven soldier body.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "soldier/AICharacterControl.h"
#include "soldier/ThiredPersonControllerOrrin.h"
#include "tests/soldier/SoldierFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

// Plain pointers to objects that the scene owns, valid only while the field that holds the scene
// lives. The crate stays null except in the test that pushes one.
struct Walker {
    GameObject* root = nullptr;
    ThiredPersonControllerOrrin* walker = nullptr;
    AudioSource* audio = nullptr;
    GameObject* crate = nullptr;
};

// Called from the scene builder. The capsule is 1.8 high around a centre at 0.9, so its foot is at
// the walker's origin; starting at y 0.05 leaves a short drop, and that drop gives the first
// landing sound.
Walker makeWalker(Scene& s) {
    Walker w;
    GameObject& o = s.createObject("Walker");
    o.transform().setPosition({0, 0.05f, 0});
    auto* cc = o.addComponent<CharacterController>();
    cc->setRadius(0.3f);
    cc->setHeight(1.8f);
    cc->setCenter({0, 0.9f, 0});
    w.audio = o.addComponent<AudioSource>();
    w.audio->playOnAwake = false;
    o.addComponent<Animator>();
    GameObject& pivot = s.createObject("Camera Pivot", &o.transform());
    pivot.transform().setLocalPosition({0, 1.6f, 0});
    auto* t = o.addComponent<ThiredPersonControllerOrrin>();
    t->m_RunSpeed = 4;
    t->m_WalkSpeed = 2;
    t->m_RunstepLenghten = 0.7f;
    t->m_JumpSpeed = 5;
    t->m_StickToGroundForce = 10;
    t->m_GravityMultiplier = 2;
    t->m_StepInterval = 1;
    // A rule against repeating a footstep needs at least two clips to choose from.
    t->m_FootstepSounds = {"step 1", "step 2", "step 3"};
    t->m_JumpSound = "jump";
    t->m_LandSound = "land";
    t->Parent_Camera = &pivot;
    t->m_MouseLook.lockCursor = false;
    w.root = &o;
    w.walker = t;
    return w;
}

} // namespace

TEST(SoldierWalker, CharacterControllerWalkerRunsJumpsAndNeverRepeatsAFootstep) {
    Walker w;
    // The builder fills w by reference while the field is being constructed, so w has to be
    // declared before the field.
    SoldierField f([&](Scene& s) { w = makeWalker(s); });
    f.tw.seconds(0.5f);
    f.input.axis(names::input::Vertical, 1);
    // Two seconds at the run speed of 4 cover 8 m, while the walk speed of 2 would give only 4 m,
    // far outside the tolerance.
    f.tw.seconds(2);
    // Running (not walking) at 4 m/s.
    EXPECT_NEAR(w.root->transform().position().z, 8, 0.4f);
    EXPECT_GT(w.audio->oneShotCount(), 3u);
    const auto& shots = w.audio->recentOneShots();
    for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_NE(shots[i].clip, shots[i - 1].clip) << i;

    // The first touch of the ground played the landing once already.
    const auto landings = w.audio->oneShotCount("land");
    f.input.axis(names::input::Vertical, 0).tap(names::input::Jump);
    // The highest point is sampled every frame. Taking gravity as 9.81, doubled by
    // m_GravityMultiplier, a jump at 5 m/s rises about 25 / (2 * 19.62) = 0.64 m, just above the
    // 0.5 asked for.
    float top = 0;
    for (int i = 0; i < 90; ++i) {
        f.tw.frame();
        top = std::max(top, w.root->transform().position().y);
    }
    EXPECT_GT(top, 0.5f);
    EXPECT_EQ(w.audio->oneShotCount("jump"), 1u);
    EXPECT_EQ(w.audio->oneShotCount("land"), landings + 1);
    EXPECT_TRUE(w.walker->m_CharacterController->isGrounded());

    // The look unit turns the walker with the on-screen "Mouse X".
    f.input.axis(names::input::MouseX, 1);
    f.tw.frames(10);
    // Ten frames with the axis at 1 should turn the walker 20 degrees, or 2 per frame. deltaAngle
    // takes the shortest signed difference, so the wrap at 360 does not matter.
    EXPECT_NEAR(Mathf::deltaAngle(0, w.root->transform().eulerAngles().y), 20, 0.5f);
}

TEST(SoldierWalker, WalkerPushesLooseBodies) {
    Walker w;
    SoldierField f([&](Scene& s) {
        w = makeWalker(s);
        // The near face of the crate is at z 1.5, in the path of the run along +z. To pass the
        // check its centre must be moved from 2 to beyond 2.5.
        GameObject& crate = box(s, "Crate", {0, 0.5f, 2}, {1, 1, 1});
        crate.addComponent<Rigidbody>()->setMass(0.5f);
        w.crate = &crate;
    });
    f.tw.seconds(0.3f);
    f.input.axis(names::input::Vertical, 1);
    f.tw.seconds(2);
    EXPECT_GT(w.crate->transform().position().z, 2.5f);
}

TEST(SoldierWalker, NavigationAgentWalksTheSoldierToItsTarget) {
    SoldierField f([](Scene& s) { s.createObject("Target").transform().setPosition({0, 0, 8}); });
    GameObject& s = f.spawn();
    s.addComponent<NavMeshAgent>()->stoppingDistance = 1;
    auto* ai = s.addComponent<AICharacterControl>();
    ai->SetTarget(&f.tw.scene().find("Target")->transform());
    // One frame has to pass before agent() and character() are read.
    f.tw.frame();
    ASSERT_NE(ai->agent(), nullptr);
    ASSERT_EQ(ai->character(), &f.body());
    // The player's sprint button does not reach a body the agent drives.
    f.input.press(names::input::shift);
    // The speed multiplier and the Forward parameter are read after one second, while the soldier
    // is still under way; once it has arrived, Forward would no longer show walking.
    f.tw.seconds(1);
    EXPECT_FLOAT_EQ(f.body().m_MoveSpeedMultiplier, 1);
    EXPECT_GT(f.animator().getFloat(names::anim::Forward), 0.2f);
    f.tw.seconds(8);
    // The agent may stop 1 m short of the target, which leaves 0.5 m of slack.
    EXPECT_LT(Vec3::distance(f.position(), {0, 0, 8}), 1.5f);
}
