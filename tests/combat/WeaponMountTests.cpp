// Mounted guns: the load zones their mass line reports and the wheel tilt while they fire; and
// what every weapon sets up when it starts.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "combat/BulletHolePool.h"
#include "combat/DecalDestroyer.h"
#include "combat/Weapon.h"
#include "combat/getColliderMassWeapon.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/combat/WeaponTestScene.h"
#include "tests/support/ScriptedInput.h"

using namespace kv;
using namespace kv::test;

namespace {

Weapon* weaponIn(Scene& s) { return s.find("gun")->getComponent<Weapon>(); }

} // namespace

// Moves a thin trigger volume from zone to zone. Each flag must go up on entering its zone and
// down again on leaving it.
TEST(getColliderMassWeapon, ZoneFlagsFollowWhatIsInsideTheVolume) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        GameObject& line = s.createObject("mass line");
        line.addComponent<BoxCollider>(Vec3(0.2f, 0.2f, 2))->setTrigger(true);
        // Kinematic, so the line stays where the test puts it and does not fall out of the zones.
        line.addComponent<Rigidbody>()->setKinematic(true);
        line.addComponent<getColliderMassWeapon>();
        const char* tags[] = {names::tag::massleft, names::tag::massRight, names::tag::massCenter};
        for (int i = 0; i < 3; ++i) {
            GameObject& zone = s.createObject(tags[i]);
            zone.setTag(tags[i]);
            // Zones stand at x = 10, 20 and 30 and are 1 wide, so the line, 0.2 wide, touches at
            // most one of them.
            zone.transform().setPosition(Vec3(10.0f * static_cast<float>(i + 1), 0, 0));
            zone.addComponent<BoxCollider>(Vec3(1, 1, 1))->setTrigger(true);
        }
    });
    tw.frames(2);
    GameObject* line = tw.scene().find("mass line");
    auto* zones = line->getComponent<getColliderMassWeapon>();
    auto flags = [&] {
        // Packs the three flags into one string, so a single comparison also catches a flag that
        // should be down, and a failure shows all three.
        return std::string() + (zones->massLeft ? 'L' : '-') + (zones->massRight ? 'R' : '-') +
               (zones->massCenter ? 'C' : '-');
    };
    EXPECT_EQ(flags(), "---");
    const char* expected[] = {"L--", "-R-", "--C"};
    for (int i = 0; i < 3; ++i) {
        // Jumps straight from one zone into the next, so leaving the old one and entering the new
        // one have to be noticed together.
        line->transform().setPosition(Vec3(10.0f * static_cast<float>(i + 1), 0, 0));
        tw.frames(2);
        EXPECT_EQ(flags(), expected[i]) << "turned toward zone " << i;
    }
    // Away from all zones, to check that the last flag drops without another one taking over.
    line->transform().setPosition(Vec3(-10, 0, 0));
    tw.frames(2);
    EXPECT_EQ(flags(), "---");
}

TEST(WeaponMounted, WheelsTiltTowardTheZoneWhileFiringAndSettleAfter) {
    struct Case {
        const char* what;
        bool left, right, center;
        // A row is multiplied by WheelUpDown, 0.1 here: for left, wheels 0 and 2 go to -0.1 and
        // wheels 1 and 3 to 0.1.
        std::array<float, 4> y; // in units of WheelUpDown
    } cases[] = {
        {"left", true, false, false, {-1, 1, -1, 1}},
        {"right", false, true, false, {1, -1, 1, -1}},
        {"back", false, false, true, {-1, -1, 1, 1}},
        {"left and back: back wins", true, false, true, {-1, -1, 1, 1}},
        {"no zone: the wheels stay", false, false, false, {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        WeaponWorld tw;
        tw.load([&](Scene& s) {
            Weapon& w = addWeapon(s);
            w.OnTheCar = true;
            w.Ammo12_5 = true;
            w.infiniteAmmo = true;
            w.WheelUpDown = 0.1f;
            GameObject& line = s.createObject("mass line");
            // The line gets no collider here, so the flags keep the values set by hand and do not
            // depend on zones in the scene.
            auto* zones = line.addComponent<getColliderMassWeapon>();
            zones->massLeft = c.left;
            zones->massRight = c.right;
            zones->massCenter = c.center;
            w.massLine = &line;
            for (int i = 0; i < 4; ++i) {
                GameObject& wheel = s.createObject("wheel " + std::to_string(i));
                // Starts off zero on purpose: 0.05 is the 0.5 in the last row, which tells a wheel
                // left alone from one that was set to zero.
                wheel.transform().setLocalPosition(Vec3(0, 0.05f, 0));
                w.wheels[static_cast<std::size_t>(i)] = &wheel.transform();
            }
        });
        ScriptedInput input(tw.world());
        input.press(names::input::Fire1);
        tw.frames(3);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(tw.scene().find("wheel " + std::to_string(i))->transform().localPosition().y,
                        c.y[static_cast<std::size_t>(i)] * 0.1f, 1e-6f)
                << c.what << ", wheel " << i;
        input.release(names::input::Fire1);
        tw.frames(2);
        // The comparison is exact, so the wheels have to be at zero and not just on their way
        // there. It covers the row without a zone too, whose wheels were still at 0.05 while
        // firing.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tw.scene().find("wheel " + std::to_string(i))->transform().localPosition(), Vec3::zero())
                << c.what << ": not firing, wheel " << i;
    }
}

TEST(WeaponStart, DefaultsAndTheBulletHolePoolsItLooksFor) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        s.createObject("marks").addComponent<BulletHolePool>();
        s.createObject("plain");
        GameObject& o = s.createObject("gun");
        // Added directly instead of through addWeapon, so that the fields checked below are filled
        // by the weapon's own start.
        Weapon* w = o.addComponent<Weapon>();
        w->rateOfFire = 0;
        w->ammoCapacity = 7;
        // One name of each list is good and one fails, in two different ways: "nowhere" has no
        // object, "plain" has an object without the component.
        w->bulletHolePoolNames = {"marks", "nowhere"};
        w->defaultBulletHolePoolNames = {"plain", "marks"};
    });
    // Opened before the first frame, because the pools are looked up, and the missing ones
    // reported, as the weapon starts.
    LogCapture log;
    tw.frame();
    Weapon* w = weaponIn(tw.scene());
    EXPECT_EQ(w->currentAmmo, 7);
    EXPECT_FLOAT_EQ(w->actualROF, 0.01f);
    // Spots that were not set fall back to the weapon's own transform, and the model to its own
    // object.
    EXPECT_EQ(w->raycastStartSpot.get(), &w->transform());
    EXPECT_EQ(w->projectileSpawnSpot.get(), &w->transform());
    EXPECT_EQ(w->muzzleEffectsPosition.get(), &w->transform());
    EXPECT_EQ(w->weaponModel.get(), &w->gameObject());
    EXPECT_NE(w->getComponent<AudioSource>(), nullptr);

    BulletHolePool* marks = tw.scene().find("marks")->getComponent<BulletHolePool>();
    ASSERT_GE(w->bulletHoleGroups.size(), 1u);
    EXPECT_EQ(w->bulletHoleGroups[0].bulletHole.get(), marks);
    // A name that fails keeps its place in this list, so "marks" is found at index 1, where it was
    // named.
    ASSERT_EQ(w->defaultBulletHoles.size(), 2u);
    EXPECT_EQ(w->defaultBulletHoles[1].get(), marks);
    EXPECT_EQ(log.count("Bullet hole pool \"nowhere\" does not exist or has no BulletHolePool component"), 1);
    EXPECT_EQ(log.count("Default bullet hole pool \"plain\" has no BulletHolePool component"), 1);
}

TEST(WeaponStart, EmptyEffectListsAndAMissingShellPortDoNotStopAShot) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        Weapon& w = addWeapon(s);
        w.muzzleEffects.clear();
        w.hitEffects.clear();
        // Shells are asked for but no port is set. The shot has to do its damage all the same,
        // without spitting a case.
        w.spitShells = true;
        w.shell = markerTemplate("test case");
        addWall(s, "wall", Vec3(0, 0, 10));
    });
    tw.frame();
    LogCapture log;
    weaponIn(tw.scene())->Fire();
    // The second shot is there to show that the missing port is not reported again.
    weaponIn(tw.scene())->Fire();
    EXPECT_EQ(spyOf(tw.scene(), "wall").count(names::msg::ChangeHealth), 2);
    EXPECT_EQ(countNamed(tw.scene(), "test case"), 0);
    EXPECT_EQ(log.count("no shell spit position"), 1) << "reported once";
}

TEST(BulletHolePool, ReusesItsMarksInTurn) {
    WeaponWorld tw;
    const Template* hole = markerTemplate("test hole");
    tw.load([&](Scene& s) {
        auto* pool = s.createObject("marks").addComponent<BulletHolePool>();
        pool->bulletHole = hole;
        pool->poolSize = 3;
    });
    auto* pool = tw.scene().find("marks")->getComponent<BulletHolePool>();
    GameObject* first = pool->place(Vec3(1, 0, 0), Vec3::up(), nullptr);
    // Places marks at x = 2, 3 and 4. The first two fill the pool of 3; the last finds it full and
    // takes over the oldest mark, the one placed at 1.
    for (int i = 0; i < 3; ++i) pool->place(Vec3(2.0f + static_cast<float>(i), 0, 0), Vec3::up(), nullptr);
    EXPECT_EQ(pool->created(), 3);
    EXPECT_EQ(countNamed(tw.scene(), "test hole"), 3);
    // The pointer from the first call still serves, because a mark is moved and not made anew.
    EXPECT_NEAR(first->transform().position().x, 4, 1e-5f) << "the oldest mark moved to the fourth hit";
}

TEST(DecalDestroyer, RemovesItsObjectAfterItsLifetime) {
    WeaponWorld tw;
    tw.load([](Scene& s) { s.createObject("mark").addComponent<DecalDestroyer>()->lifeTime = 0.5f; });
    tw.frames(30); // 0.47 s
    EXPECT_NE(tw.scene().find("mark"), nullptr);
    // The lifetime of 0.5 s is 32 frames; this brings the total to 33, just past it.
    tw.frames(3);
    EXPECT_EQ(tw.scene().find("mark"), nullptr);
}
