// The soldier's body on the ground: walking, sprinting, crouching, jumping, leaving a ledge,
// the front detector, and the match start that releases the input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// With a camera the sideways stick asks the body to turn (the walk leans with "Turn"), whichever
// way the soldier faces; it does not walk it sideways.
TEST(SoldierMovement, SidewaysStickIsATurnRequest) {
    struct Case {
        float yaw, h;
    } cases[] = {{0, 1}, {0, -1}, {90, 1}, {200, -0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " h " << c.h);
        SoldierField f;
        f.spawnAndPlay();
        f.soldier->transform().setRotation(Quat::euler(0, c.yaw, 0));
        f.input.axis(names::input::Horizontal, c.h);
        f.tw.seconds(1);
        const Vec3 want = f.soldier->transform().right() * c.h;
        EXPECT_NEAR(Vec3::distance(f.control().m_Turn_Orrin, want), 0, 1e-3f);
        EXPECT_NEAR(f.body().m_TurnAmount, c.h, 1e-3f);
        EXPECT_NEAR(f.animator().getFloat(Name(names::anim::Turn)), c.h, 0.02f) << "settled after the damping";
        EXPECT_LT(f.groundSpeed(), 0.05f);
    }
}

// Without a camera the stick moves along the world's axes; the sideways part, scaled by the
// horizontal sensitivity, takes its share of a diagonal push (the move is at most 1 long).
TEST(SoldierMovement, WithoutACameraTheStickMovesAlongTheWorld) {
    struct Case {
        float h, v, sens;
        float forward; // the body's forward amount
    } cases[] = {{0, 1, 10, 1}, {1, 1, 1, 0.70711f}, {1, 1, 0.5f, 0.89443f}, {0.2f, 1, 10, 0.44721f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v << " sens " << c.sens);
        SoldierField f;
        f.spawnAndPlay();
        f.control().m_Cam = nullptr;
        f.control().sensHorizontal = c.sens;
        f.input.axis(names::input::Horizontal, c.h).axis(names::input::Vertical, c.v);
        f.tw.seconds(1);
        EXPECT_NEAR(Vec3::distance(f.control().m_Move, Vec3(c.h * c.sens, 0, c.v)), 0, 1e-4f);
        EXPECT_EQ(f.control().m_Turn_Orrin, Vec3::zero()) << "no turn request without a camera";
        EXPECT_NEAR(f.body().m_ForwardAmount, c.forward, 1e-3f);
        EXPECT_NEAR(f.groundSpeed(), content::soldier::kWalkSpeed * c.forward, 0.15f);
    }
}

constexpr const char* layoutJumpLeg = "JumpLeg";

// "JumpLeg" names the leading leg of the run: the forward amount, signed by the half of the
// run cycle the base layer is in.
TEST(SoldierMovement, JumpLegFollowsTheRunCycle) {
    for (float v : {1.0f, -1.0f}) {
        SCOPED_TRACE(v);
        SoldierField f;
        f.spawnAndPlay();
        f.input.axis(names::input::Vertical, v);
        f.tw.seconds(0.5f);
        // The body writes it in the physics steps of a frame, when the cycle stands somewhere
        // between where the last frame left it and where this one leaves it.
        auto legAt = [&] {
            const float phase = Mathf::repeat(
                f.animator().getCurrentAnimatorStateInfo(0).normalizedTime + f.body().m_RunCycleLegOffset, 1.0f);
            return (phase < 0.5f ? 1.0f : -1.0f) * f.body().m_ForwardAmount;
        };
        int plus = 0, minus = 0;
        float before = legAt();
        for (int i = 0; i < 120; ++i) {
            f.tw.frame();
            const float now = legAt(), got = f.animator().getFloat(Name(layoutJumpLeg));
            EXPECT_TRUE(got == now || got == before) << "frame " << i << ": " << got << " not " << now;
            EXPECT_NEAR(std::fabs(got), 1.0f, 1e-3f);
            (got > 0 ? plus : minus) += 1;
            before = now;
        }
        EXPECT_GT(plus, 0);
        EXPECT_GT(minus, 0) << "both legs lead in two seconds of walking";
    }
}
