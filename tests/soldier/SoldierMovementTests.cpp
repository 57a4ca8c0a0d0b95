// The soldier's body on the ground: walking, sprinting, crouching, jumping, leaving a ledge,
// the front detector, and the match start that releases the input.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/GameManager.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "soldier/StopPlayerPassingAnimation.h"
#include "tests/soldier/SoldierFixture.h"

namespace layout = kv::content::soldier;

using namespace kv;
using namespace kv::test;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
} // namespace

TEST(SoldierMovement, CrouchHeldForAHundredStepsKeepsOneStableCapsule) {
    SoldierField f;
    f.spawnAndPlay();
    const float height = f.capsule().height();
    const Vec3 center = f.capsule().center();
    f.input.press(names::input::crouchh);
    f.tw.frame(); // sampled from here on
    const std::uint64_t first = f.tw.scene().findSystem<PhysicsWorld>()->stepCount();
    int steps = 0;
    while (f.tw.scene().findSystem<PhysicsWorld>()->stepCount() - first < 100) {
        f.tw.frame();
        ASSERT_TRUE(f.body().m_Crouching) << "step " << steps;
        ASSERT_FLOAT_EQ(f.capsule().height(), height / 2) << "step " << steps;
        ASSERT_FLOAT_EQ(f.capsule().center().y, center.y / 2) << "step " << steps;
        ++steps;
    }
    EXPECT_TRUE(f.body().m_IsGrounded);
    f.input.release(names::input::crouchh);
    f.tw.frames(3);
    EXPECT_FALSE(f.body().m_Crouching);
    EXPECT_FLOAT_EQ(f.capsule().height(), height);
    EXPECT_EQ(f.capsule().center(), center);
}

TEST(SoldierMovement, CrouchInTheAirDoesNotCrouch) {
    SoldierField f;
    f.spawn({0, 6, 0});
    f.control().CanPlay(true);
    f.input.press(names::input::crouchh);
    f.tw.frames(20);
    ASSERT_FALSE(f.body().m_IsGrounded);
    EXPECT_FALSE(f.body().m_Crouching);
    EXPECT_FLOAT_EQ(f.capsule().height(), 1.8f);
}

// Standing up undoes only the crouch's own halving when something else (going down) rescaled
// the capsule meanwhile.
TEST(SoldierMovement, StandingUpKeepsTheDownedCapsule) {
    SoldierField f;
    f.spawnAndPlay();
    f.input.press(names::input::crouchh);
    f.tw.frames(5);
    ASSERT_FLOAT_EQ(f.capsule().height(), 0.9f);
    f.control().Esaf();
    f.input.release(names::input::crouchh);
    f.tw.frames(5);
    EXPECT_FLOAT_EQ(f.capsule().height(), 0.6f);
}

TEST(SoldierMovement, WalkingOffALedgeUngroundsTheSoldier) {
    SoldierField f([](Scene& s) { box(s, "Ledge", {0, 1, 0}, {3, 2, 3}); });
    f.spawnAndPlay({0, 2, 0});
    ASSERT_TRUE(f.body().m_IsGrounded);
    f.input.axis(names::input::Vertical, 1);
    bool leftTheGround = false;
    for (int i = 0; i < 120 && !leftTheGround; ++i) {
        f.tw.frame();
        leftTheGround = !f.body().m_IsGrounded;
    }
    ASSERT_TRUE(leftTheGround);
    EXPECT_GT(f.position().y, 0.5f); // still in the air, past the edge
    EXPECT_GT(f.position().z, 1.2f);
    f.tw.frame();
    EXPECT_FALSE(f.animator().getBool(names::anim::OnGround));
    // And it lands below.
    f.input.axis(names::input::Vertical, 0);
    f.tw.seconds(2);
    EXPECT_TRUE(f.body().m_IsGrounded);
    EXPECT_NEAR(f.position().y, 0, 0.05f);
}

TEST(SoldierMovement, JumpsOnlyFromTheGround) {
    struct Case {
        const char* what;
        Vec3 spawn;
        bool crouch;
        bool jumps;
    } cases[] = {
        {"standing on the ground", {0, 0, 0}, false, true},
        // Just released in the air, still slower than 1 m/s downwards.
        {"in the air", {0, 5, 0}, false, false},
        {"crouching", {0, 0, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoldierField f;
        if (c.spawn.y > 0) {
            f.spawn(c.spawn);
            f.control().CanPlay(true);
        } else {
            f.spawnAndPlay(c.spawn);
        }
        if (c.crouch) {
            f.input.press(names::input::crouchh);
            f.tw.frames(3);
        }
        const float startY = f.position().y;
        f.input.tap(names::input::Jump);
        float topSpeed = -100, topY = startY;
        for (int i = 0; i < 30; ++i) {
            f.tw.frame();
            topSpeed = std::max(topSpeed, f.velocity().y);
            topY = std::max(topY, f.position().y);
        }
        EXPECT_EQ(topSpeed > 5, c.jumps) << "top vertical speed " << topSpeed;
        EXPECT_EQ(topY > startY + 0.5f, c.jumps);
    }
}

TEST(SoldierMovement, SprintDoublesTheGroundSpeed) {
    SoldierField f;
    f.spawnAndPlay();
    f.input.axis(names::input::Vertical, 1);
    f.tw.seconds(1.5f);
    const float walk = f.groundSpeed();
    f.input.press(names::input::shift);
    f.tw.seconds(1.0f);
    const float sprint = f.groundSpeed();
    EXPECT_NEAR(walk, content::soldier::kWalkSpeed, 0.1f);
    EXPECT_NEAR(sprint / walk, 2.0f, 0.05f);
    // The walk's playback is not sped up: only the ground speed doubles.
    EXPECT_FLOAT_EQ(f.animator().speed, 1.0f);
    EXPECT_FLOAT_EQ(f.body().m_MoveSpeedMultiplier, 2.0f);
}

TEST(SoldierMovement, WalksWhereItFacesAndBackwards) {
    SoldierField f;
    f.spawnAndPlay();
    f.soldier->transform().setRotation(Quat::euler(0, 90, 0)); // facing +X
    f.input.axis(names::input::Vertical, 1);
    f.tw.seconds(1);
    EXPECT_GT(f.position().x, 1.5f);
    EXPECT_NEAR(f.position().z, 0, 0.05f);
    f.input.axis(names::input::Vertical, -1);
    f.tw.seconds(2);
    EXPECT_LT(f.position().x, 0);
}

// The battle manager's release (the countdown calls it) switches the soldier's input on;
// before it nothing the player does moves or turns the soldier.
TEST(SoldierMovement, NothingMovesBeforeTheBattleManagerReleasesTheInput) {
    SoldierField f([](Scene& s) {
        GameObject& spot = s.createObject("Soldier Spawn");
        spot.transform().setPosition({2, 0, 3});
        GameObject& m = s.createObject("Game Manager");
        auto* gm = m.addComponent<GameManager>();
        gm->charsNamePrefab = {Templates::find("player 1")};
        gm->spawnPoints = {&spot.transform()};
    });
    f.tw.frame();
    GameManager& gm = *GameManager::Instance.get().get();
    ASSERT_TRUE(gm._playerscript);
    f.soldier = &gm._playerscript->gameObject();
    f.tw.seconds(0.5f);
    const Vec3 start = f.position();
    const float yaw = f.yaw();

    f.input.axis(names::input::Vertical, 1).axis(names::input::MouseXLower, 1).tap(names::input::Jump);
    f.tw.seconds(1);
    EXPECT_LT(Vec3::distance(f.position(), start), 0.01f);
    EXPECT_NEAR(f.yaw(), yaw, 1e-3f);
    EXPECT_FALSE(f.control().canPlay);
    EXPECT_FALSE(f.control().RotatZ->enabled());
    EXPECT_FALSE(f.control().Aiming->enabled());

    gm.CanPlay(true);
    f.tw.seconds(1);
    EXPECT_TRUE(f.control().canPlay);
    EXPECT_GT(Vec3::distance(f.position(), start), 1.0f);
    EXPECT_GT(std::abs(Mathf::deltaAngle(yaw, f.yaw())), 10.0f);
}

TEST(SoldierMovement, FrontDetectorStopsTheForwardWalkAtObstacles) {
    struct Case {
        const char* what;
        const char* name;
        const char* tag;
        bool stops;
    } cases[] = {
        {"an untagged wall", "Wall", names::tag::Untagged, true},
        {"a detector", names::object::Detector, names::tag::Untagged, false},
        {"a car reset collider", "Reset", names::tag::ResetCarColliders, false},
        {"a tagged building", "Building", names::tag::Building_collidor, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoldierField f([&](Scene& s) {
            GameObject& wall = box(s, c.name, {0, 1, 1.5f}, {3, 2, 0.2f});
            wall.setTag(c.tag);
        });
        f.spawnAndPlay();
        f.input.axis(names::input::Vertical, 1);
        f.tw.seconds(1.5f);
        EXPECT_EQ(f.body().PlayerIsMoving, !c.stops);
        EXPECT_EQ(f.animator().getFloat(names::anim::Forward) < 0.1f, c.stops);
        // Stepping back works either way.
        f.input.axis(names::input::Vertical, -1);
        const float z = f.position().z;
        f.tw.seconds(1);
        EXPECT_LT(f.position().z, z - 0.5f);
    }
}

TEST(SoldierMovement, WhatTheSoldierCarriesIsNoObstacle) {
    // A carried item rides on its own kinematic body, with untagged volumes in front of the
    // soldier's chest, as a picked-up rifle does; one picked up while it stood in the front
    // detector leaves no exit behind.
    auto item = [](Scene& s, const char* name, const Vec3& at, bool trigger) -> GameObject& {
        GameObject& o = s.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<Rigidbody>()->setKinematic(true);
        o.addComponent<BoxCollider>(Vec3{0.3f, 0.3f, 0.8f})->setTrigger(trigger);
        return o;
    };
    SoldierField f([&](Scene& s) { item(s, "Lying Rifle", {0, 1.1f, 1.0f}, false); });
    f.spawnAndPlay();
    GameObject& held = item(f.tw.scene(), "Held Rifle", {}, true);
    held.transform().setParent(&f.at(layout::kChest), false);
    held.transform().setLocalPosition({0.25f, -0.2f, 0.35f});
    f.input.axis(names::input::Vertical, 1);
    f.tw.seconds(1);
    EXPECT_FALSE(f.body().PlayerIsMoving) << "the lying rifle stops the walk";

    GameObject& lying = *f.tw.scene().find("Lying Rifle");
    lying.transform().setParent(&f.at(layout::kChest), true);
    const float z = f.position().z;
    f.tw.seconds(1);
    EXPECT_TRUE(f.body().PlayerIsMoving);
    EXPECT_GT(f.position().z, z + 1.0f);
}

TEST(SoldierMovement, APickVolumeIsNoObstacle) {
    // An item's pick volume is a trigger the soldier walks into, not something it presses against.
    SoldierField f([](Scene& s) {
        GameObject& volume = s.createObject("Pick Volume");
        volume.transform().setPosition({0, 1, 1.2f});
        volume.addComponent<BoxCollider>(Vec3{2, 2, 0.5f})->setTrigger(true);
        volume.addComponent<Rigidbody>()->setKinematic(true);
    });
    f.spawnAndPlay();
    f.input.axis(names::input::Vertical, 1);
    f.tw.seconds(1);
    EXPECT_TRUE(f.body().PlayerIsMoving);
    EXPECT_GT(f.position().z, 1.5f);
}

TEST(SoldierMovement, ObstacleThatIsRemovedReleasesTheWalk) {
    SoldierField f([](Scene& s) { box(s, "Crate", {0, 1, 1.2f}, {1, 2, 0.2f}); });
    f.spawnAndPlay();
    f.input.axis(names::input::Vertical, 1);
    f.tw.seconds(1);
    ASSERT_FALSE(f.body().PlayerIsMoving);
    destroy(f.tw.scene().find("Crate"));
    f.tw.seconds(1);
    EXPECT_TRUE(f.body().PlayerIsMoving);
    EXPECT_GT(f.position().z, 1.5f);
}
