/*
 * Fires weapons in small throwaway scenes and judges each shot by what it leaves behind. A test
 * builds its scene in the load callback, steps frames of 1/64 s, and makes the weapon fire through
 * scripted input or by calling its methods directly. Results are then read from the messages a spy
 * recorded on the target, from spawned objects counted by name, and from the weapon's own fields.
 * Table-driven tests that need a scene build a new world per row, so ammunition, timers and
 * spawned objects do not carry over between rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "combat/ImpactTable.h"
#include "combat/Weapon.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "tests/combat/WeaponTestScene.h"
#include "tests/support/ScriptedInput.h"

using namespace kv;
using namespace kv::test;

namespace {

// The object must be in the scene, since the result of find is dereferenced at once. The pointer
// belongs to the scene and is of use only while its world lives.
Weapon* weaponIn(Scene& s, const char* name = "gun") { return s.find(name)->getComponent<Weapon>(); }

} // namespace

// The interval is the reciprocal of the rate, so 8 shots a second give 0.125 s. A rate of 0 has no
// reciprocal and gets a fixed 0.01 s instead.
TEST(WeaponRate, SecondsBetweenShotsFromRateOfFire) {
    struct Case {
        float rateOfFire;
        float actualROF;
    } cases[] = {{0, 0.01f}, {10, 0.1f}, {8, 0.125f}, {600, 1.0f / 600}};
    for (const Case& c : cases) {
        WeaponWorld tw;
        tw.load([&](Scene& s) { addWeapon(s).rateOfFire = c.rateOfFire; });
        // The rate is set while the scene loads; the interval is read once the weapon has had a
        // frame.
        tw.frame();
        EXPECT_FLOAT_EQ(weaponIn(tw.scene())->actualROF, c.actualROF) << "rateOfFire " << c.rateOfFire;
    }
}

// Holding the fire button for one second at 8 shots a second (a shot every 8 frames of 1/64 s).
TEST(WeaponTrigger, FullSemiAndBurstsWhileHeld) {
    // The shots column is what 64 frames yield. Without a pause the burst limit costs no time, so
    // 64 / 8 = 8 shots; semi automatic stops at one however long the button stays down.
    struct Case {
        const char* what;
        Auto mode;
        int burstRate;
        float burstPause;
        int shots;
    } cases[] = {
        {"full automatic, bursts of 3 without pause", Auto::Full, 3, 0.0f, 8},
        // Shots at frames 8, 16, 24; the burst pause of 32 frames ends at frame 55; then 56 and 64.
        {"full automatic, bursts of 3 with 0.5 s pause", Auto::Full, 3, 0.5f, 5},
        {"semi automatic", Auto::Semi, 3, 0.0f, 1},
    };
    for (const Case& c : cases) {
        WeaponWorld tw;
        tw.load([&](Scene& s) {
            Weapon& w = addWeapon(s);
            w.rateOfFire = 8;
            w.auto_ = c.mode;
            w.burstRate = c.burstRate;
            w.burstPause = c.burstPause;
            // Keeps the magazine from deciding the count, which should depend on the trigger mode
            // and the burst settings alone.
            w.infiniteAmmo = true;
            addWall(s, "wall", Vec3(0, 0, 10));
        });
        ScriptedInput input(tw.world());
        input.press(names::input::Fire1);
        tw.frames(64);
        // Each shot that reaches the wall leaves one ChangeHealth, so the message count stands for
        // the shot count.
        EXPECT_EQ(spyOf(tw.scene(), "wall").count(names::msg::ChangeHealth), c.shots) << c.what;
    }
}

// The first press fires once at frame 8 and then nothing more. By the second press, at frame 22,
// the 8 frame interval has long passed, so only the release decides whether a second shot comes.
TEST(WeaponTrigger, SemiFiresAgainAfterARelease) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        Weapon& w = addWeapon(s);
        w.rateOfFire = 8;
        w.auto_ = Auto::Semi;
        w.infiniteAmmo = true;
        addWall(s, "wall", Vec3(0, 0, 10));
    });
    ScriptedInput input(tw.world());
    input.press(names::input::Fire1);
    tw.frames(20);
    input.release(names::input::Fire1);
    // The button has to be up for whole frames, so that the weapon sees the release before the
    // next press.
    tw.frames(2);
    input.press(names::input::Fire1);
    tw.frames(20);
    EXPECT_EQ(spyOf(tw.scene(), "wall").count(names::msg::ChangeHealth), 2);
}

// Burst size and pause are left as the setup gives them; the expected reset on the third shot
// needs a size of 3 and no pause. There is no wall, because the counter goes up whether or not a
// shot hits.
TEST(WeaponTrigger, BurstCounterResetsInTheFrameItReachesTheRateWithoutPause) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        Weapon& w = addWeapon(s);
        w.rateOfFire = 8;
        w.infiniteAmmo = true;
    });
    ScriptedInput input(tw.world());
    input.press(names::input::Fire1);
    Weapon* w = weaponIn(tw.scene());
    // Two intervals of 8 frames: shots at frames 8 and 16.
    tw.frames(16);
    EXPECT_EQ(w->burstCounter, 2);
    tw.frames(8); // the third shot
    // A counter of 3 is not visible after the frame: the shot that reaches the limit also starts
    // the next burst.
    EXPECT_EQ(w->burstCounter, 0);
}

// The spread of a ray is uniform in [-s, s] on each axis with s = (100 - accuracy) / 1000, and
// every ray of a shot lowers the accuracy for the next one. The wall is 100 units ahead, so a
// hit's x / 100 is the ray's x spread to within a factor of 1 +- s.
TEST(WeaponSpread, BoundPerRayAndAccuracyDropWithinAShot) {
    WeaponWorld tw;
    const Template* marker = markerTemplate("test hit marker");
    tw.load([&](Scene& s) {
        Weapon& w = addWeapon(s);
        // Eight rays at a drop of 1 each, with recovery off, make the accuracy of every ray known:
        // 80 for the first, 73 for the eighth.
        w.shotPerRound = 8;
        w.accuracyDropPerShot = 1;
        w.accuracyRecoverRate = 0;
        w.infiniteAmmo = true;
        w.hitEffects = {marker};
        // The wall is 1 thick and centred at 100.5, which puts its near face at exactly 100, the
        // divisor used below.
        addWall(s, "wall", Vec3(0, 0, 100.5f), Vec3(100, 100, 1));
    });
    tw.frame();
    // A fixed seed repeats the same rays on every run, so the bounds below cannot fail now and
    // then by chance.
    Random::seed(11);
    Weapon* w = weaponIn(tw.scene());
    const int shots = 300;
    for (int i = 0; i < shots; ++i) {
        // Restored before each shot; otherwise the accuracy would go on falling by 8 a shot and
        // the rays of different shots could not be compared.
        w->currentAccuracy = 80;
        // A direct call does not wait for the interval between shots, so all 300 run without a
        // frame in between.
        w->Fire();
    }
    // The drop comes after a ray has used the accuracy: the eighth flies at 73 and leaves 72.
    EXPECT_FLOAT_EQ(w->currentAccuracy, 72) << "eight rays from 80";
    std::vector<GameObject*> hits = objectsNamed(tw.scene(), "test hit marker");
    // The indexing below takes hit i * 8 + k as ray k of shot i. That holds only if every ray left
    // a marker and the markers are listed in the order they were made, so a wrong total ends the
    // test here.
    ASSERT_EQ(hits.size(), static_cast<std::size_t>(shots * 8));
    float firstMax = 0, eighthMax = 0;
    for (int i = 0; i < shots; ++i) {
        // Both axes feed the same maximum, which gives 600 samples for each ray position.
        for (int axis = 0; axis < 2; ++axis) {
            const Vec3 first = hits[static_cast<std::size_t>(i * 8)]->transform().position();
            const Vec3 eighth = hits[static_cast<std::size_t>(i * 8 + 7)]->transform().position();
            firstMax = std::max(firstMax, std::fabs((axis ? first.y : first.x) / 100.0f));
            eighthMax = std::max(eighthMax, std::fabs((axis ? eighth.y : eighth.x) / 100.0f));
        }
    }
    // The 3 % on top covers the factor 1 +- s from dividing by the distance, which is at most 2.7
    // % here.
    EXPECT_LE(firstMax, 0.020f * 1.03f) << "accuracy 80: +-0.02";
    // Guards against a spread that is too narrow. With 600 uniform samples the largest is
    // practically certain to pass 90 % of the bound.
    EXPECT_GE(firstMax, 0.020f * 0.9f);
    EXPECT_LE(eighthMax, 0.027f * 1.03f) << "the eighth ray uses accuracy 73: +-0.027";
    // This minimum, 0.0243, lies above the 0.0206 allowed for the first ray, so the two checks
    // together prove that the spread widens within one shot.
    EXPECT_GE(eighthMax, 0.027f * 0.9f);

    // Without firing, the accuracy eases back towards the weapon's own: a lerp by rate x dt a frame.
    w->accuracyRecoverRate = 2;
    tw.frame();
    // The step is 8 * 2 / 64 = 0.25, giving 72.25.
    EXPECT_FLOAT_EQ(w->currentAccuracy, 72 + (80 - 72) * 2.0f / 64) << "one frame of recovery";
    // Each frame leaves 31/32 of the gap. After 320 more frames the 7.75 still missing has shrunk
    // to about 0.0003, well under the tolerance.
    tw.frames(64 * 5);
    EXPECT_NEAR(w->currentAccuracy, 80, 0.01f) << "five seconds later the burst is forgotten";
}

// The ray meets the collider on the child panel, while the spy and the body sit on the parent car.
// Both the messages and the push therefore have to find their way from the part that was hit up to
// its parent.
TEST(WeaponHit, DamageGoesUpwardAndPushesTheBody) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        addWeapon(s).power = 30;
        GameObject& car = s.createObject("car");
        car.transform().setPosition(Vec3(0, 0, 10));
        car.addComponent<MessageSpy>(damageNames());
        auto* body = car.addComponent<Rigidbody>();
        // Without gravity the car stays in the line of fire, and the shot is what sets it moving.
        body->setUseGravity(false);
        GameObject& panel = s.createObject("panel", &car.transform());
        panel.addComponent<BoxCollider>(Vec3(4, 4, 1));
    });
    tw.frame();
    weaponIn(tw.scene())->Fire();
    const auto& calls = spyOf(tw.scene(), "car").calls();
    // Exactly two messages in a fixed order, both carrying the power as a negative change of
    // health. The count is asserted because the next lines index into the list.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, names::msg::ChangeHealth);
    EXPECT_EQ(calls[1].name, names::msg::ChangeHealthCarEnemy);
    EXPECT_FLOAT_EQ(*calls[0].arg.as<float>(), -30);
    EXPECT_FLOAT_EQ(*calls[1].arg.as<float>(), -30);
    // The push shows up as velocity only after the physics has stepped.
    tw.frames(2);
    EXPECT_GT(tw.scene().find("car")->getComponent<Rigidbody>()->velocity().z, 1.0f);
}

// Magazine and store are both zero, so there is nothing to fire and nothing to reload from.
TEST(WeaponHit, EmptyMagazineClicksAndHurtsNothing) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        Weapon& w = addWeapon(s);
        w.ammoCapacity = 0;
        w.AmmunitionStore = 0;
        w.dryFireSound = "click";
        w.fireSound = "bang";
        addWall(s, "wall", Vec3(0, 0, 10));
    });
    tw.frame();
    Weapon* w = weaponIn(tw.scene());
    w->Fire();
    // Checks for messages of any recorded name, not only ChangeHealth.
    EXPECT_EQ(spyOf(tw.scene(), "wall").calls().size(), 0u);
    auto* audio = w->getComponent<AudioSource>();
    // The test adds no AudioSource itself. The assert stops here before the sound counts would go
    // through a null pointer.
    ASSERT_NE(audio, nullptr) << "the weapon adds its own sound source";
    EXPECT_EQ(audio->oneShotCount("click"), 1u);
    EXPECT_EQ(audio->oneShotCount("bang"), 0u);
    EXPECT_EQ(w->burstCounter, 1) << "the click still counts as a shot";
}

// A hitscan shot and a launch both flash at the muzzle and spit a shell.
TEST(WeaponHit, MuzzleFlashAndShellSpawnAtTheirPoints) {
    const Template* flash = markerTemplate("test flash");
    const Template* shell = Templates::add("test shell", [](GameObject& root) {
        root.addComponent<BoxCollider>(Vec3(0.02f, 0.02f, 0.05f));
        root.addComponent<Rigidbody>()->setUseGravity(false);
    });
    // The member pointer runs the same scene and the same checks through either firing method.
    struct Case {
        const char* what;
        void (Weapon::*act)();
    } cases[] = {{"Fire", &Weapon::Fire}, {"Launch", &Weapon::Launch}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WeaponWorld tw;
        tw.load([&](Scene& s) {
            Weapon& w = addWeapon(s);
            w.muzzleEffects = {flash};
            w.spitShells = true;
            w.shell = shell;
            w.shellSpitForce = 2;
            // With no random part the force is the same on every run.
            w.shellForceRandom = 0;
            GameObject& port = s.createObject("port", &s.find("gun")->transform());
            port.transform().setLocalPosition(Vec3(0.2f, 0, 0));
            port.transform().setLocalRotation(Quat::euler(0, 90, 0)); // its x axis points along world -z
            w.shellSpitPosition = &port.transform();
        });
        tw.frame();
        (weaponIn(tw.scene())->*c.act)();
        // An assert leaves the whole test, so if this fails for Fire, Launch is not tried.
        ASSERT_EQ(countNamed(tw.scene(), "test flash"), 1);
        EXPECT_NEAR(tw.scene().find("test flash")->transform().position().z, 0.5f, 1e-5f);
        GameObject* spat = tw.scene().find("test shell");
        ASSERT_NE(spat, nullptr);
        // Checked before the next frame, while the shell still lies where it was spawned.
        EXPECT_NEAR(spat->transform().position().x, 0.2f, 1e-5f);
        // The push becomes velocity in this step. Because the port is turned, a push along the
        // world's or the gun's x axis would leave z near 0 and fail.
        tw.frame();
        EXPECT_LT(spat->getComponent<Rigidbody>()->velocity().z, -1.0f) << "pushed along its own x axis";
    }
}

// Offline the cases come from a pool: a case that has gone is the one the next shot spits,
// leaving the port at rest like a new one, not with the speed it had when it went.
TEST(WeaponHit, ASpentShellComesBackFromThePoolAtRest) {
    const Template* shell = Templates::add("pooled shell", [](GameObject& root) {
        root.addComponent<BoxCollider>(Vec3(0.02f, 0.02f, 0.05f));
        root.addComponent<Rigidbody>()->setUseGravity(false);
    });
    WeaponWorld tw;
    tw.load([&](Scene& s) {
        Weapon& w = addWeapon(s);
        w.spitShells = true;
        w.shell = shell;
        w.shellSpitForce = 2;
        w.shellForceRandom = 0;
        GameObject& port = s.createObject("port", &s.find("gun")->transform());
        // This port is not turned, so the shell flies along +x and its speed can be read from x
        // alone.
        port.transform().setLocalPosition(Vec3(0.2f, 0, 0));
        w.shellSpitPosition = &port.transform();
    });
    tw.frame();
    weaponIn(tw.scene())->Fire();
    GameObject* first = tw.scene().find("pooled shell");
    ASSERT_NE(first, nullptr);
    // Long enough for the case to leave the port, so that finding the next one at 0.2 proves it
    // was put back.
    tw.frames(30);
    const float flying = first->getComponent<Rigidbody>()->velocity().x;
    EXPECT_GT(flying, 1.0f);
    tw.scene().destroy(first);
    // Lets the destroy take effect, so the case is back in the pool before the next shot asks for
    // one.
    tw.frame();
    weaponIn(tw.scene())->Fire();
    GameObject* second = tw.scene().find("pooled shell");
    EXPECT_EQ(second, first) << "the spent case is spat again";
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(second->transform().position().x, 0.2f, 1e-5f) << "at the port";
    tw.frame();
    // Speed left over from the first flight would add to the new push and give about twice the
    // value, far outside 0.05.
    EXPECT_NEAR(second->getComponent<Rigidbody>()->velocity().x, flying, 0.05f) << "one push, not two";
}

TEST(WeaponRecoil, KicksOnlyACameraThatExists) {
    struct Case {
        const char* what;
        bool camera;
        bool model;
        bool kind;
        bool kicked;
        bool logged;
        // Rows that name no method call Recoil directly; the last two go through Fire and Launch
        // to show that a shot brings the kick with it.
        void (Weapon::*act)() = &Weapon::Recoil;
    } cases[] = {
        {"carried weapon without a camera: nothing, and no fault", false, true, true, false, false},
        {"camera and a rifle kind", true, true, true, true, false},
        {"camera but no weapon model", true, false, true, false, true},
        {"camera, but not a kind that kicks", true, true, false, false, false},
        {"a shot asks for the kick", true, true, true, true, false, &Weapon::Fire},
        {"a launch asks for the kick", true, true, true, true, false, &Weapon::Launch},
    };
    for (const Case& c : cases) {
        WeaponWorld tw;
        tw.load([&](Scene& s) {
            Weapon& w = addWeapon(s);
            w.recoil = true;
            w.Ammo_M4 = c.kind;
            if (c.camera) w.weaponCamera = &s.createObject("camera");
        });
        tw.frame();
        Weapon* w = weaponIn(tw.scene());
        // Cleared only after the first frame, because a weapon without a model takes its own
        // object as the model when it starts.
        if (!c.model) w->weaponModel = nullptr;
        // Opened after the start frame, so that only messages from the call under test are
        // captured.
        LogCapture log;
        (w->*c.act)();
        if (c.camera) {
            const float pitch = tw.scene().find("camera")->transform().eulerAngles().x;
            // Looking up is a negative pitch, which may be reported as an angle just below 360.
            // Both forms become a positive kick: 359.8 gives 0.2, and -0.2 gives 0.2.
            const float kick = pitch > 180 ? 360 - pitch : -pitch;
            if (c.kicked) {
                // The kick varies between 0.1 and 0.25 degrees, so the test checks the range and
                // not a single value.
                EXPECT_GE(kick, 0.1f - 1e-3f) << c.what;
                EXPECT_LE(kick, 0.25f + 1e-3f) << c.what;
            } else {
                EXPECT_NEAR(kick, 0, 1e-4f) << c.what;
            }
        }
        EXPECT_EQ(log.contains("Weapon Model is null.  Make sure to set the Weapon Model field in the inspector."),
                  c.logged)
            << c.what;
    }
}

// The two lookups differ on two names: Asphalt gives the stone surface only offline, Stone only
// online. WaterFilled counts as water only on a trigger, and names not in the table, or an empty
// one, give None.
TEST(ImpactTable, OfflineAndOnlineNamesByMaterial) {
    struct Case {
        const char* material;
        bool trigger;
        ImpactSurface offline;
        ImpactSurface online;
    } cases[] = {
        {"Metal", false, ImpactSurface::Metal, ImpactSurface::Metal},
        {"Sand", false, ImpactSurface::Sand, ImpactSurface::Sand},
        {"Asphalt", false, ImpactSurface::Stone, ImpactSurface::None},
        {"Stone", false, ImpactSurface::None, ImpactSurface::Stone},
        {"Glass", false, ImpactSurface::Glass, ImpactSurface::Glass},
        {"Iron", false, ImpactSurface::Iron, ImpactSurface::Iron},
        {"WaterFilled", true, ImpactSurface::Water, ImpactSurface::Water},
        {"WaterFilled", false, ImpactSurface::None, ImpactSurface::None},
        {"Wood", false, ImpactSurface::None, ImpactSurface::None},
        {"", false, ImpactSurface::None, ImpactSurface::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImpactTable::offline(c.material, c.trigger), c.offline) << c.material << " trigger " << c.trigger;
        EXPECT_EQ(ImpactTable::online(c.material, c.trigger), c.online) << c.material << " trigger " << c.trigger;
    }
}

TEST(WeaponImpact, OfflineEffectByMaterialSticksToWhatWasHit) {
    const Template* metal = markerTemplate("test metal impact");
    const Template* sand = markerTemplate("test sand impact");
    const Template* stone = markerTemplate("test stone impact");
    const Template* glass = markerTemplate("test glass impact");
    const Template* iron = markerTemplate("test iron impact");
    const Template* water = markerTemplate("test water impact");
    struct Case {
        const char* material; // empty: no material
        bool trigger;
        const char* effect;   // null: none
    } cases[] = {
        {"Metal", false, "test metal impact"},  {"Sand", false, "test sand impact"},
        {"Asphalt", false, "test stone impact"}, {"Glass", false, "test glass impact"},
        {"Iron", false, "test iron impact"},    {"WaterFilled", true, "test water impact"},
        {"WaterFilled", false, nullptr},        {"", false, nullptr},
    };
    // All six names are counted for every row, so a wrong or an extra effect is noticed as well as
    // a missing one.
    const char* all[] = {"test metal impact", "test sand impact",  "test stone impact",
                         "test glass impact", "test iron impact", "test water impact"};
    for (const Case& c : cases) {
        WeaponWorld tw;
        tw.load([&](Scene& s) {
            Weapon& w = addWeapon(s);
            w._metalHitEffect = metal;
            w._sandHitEffect = sand;
            w._stoneHitEffect = stone;
            w._GlassHitEffect = glass;
            w._IronHitEffect = iron;
            w._waterHitEffect = water;
            std::string m = c.material;
            // The empty name stands for a collider with no material at all, not for a material
            // whose name is empty.
            addWall(s, "wall", Vec3(0, 0, 10), Vec3(20, 20, 1), m.empty() ? nullptr : PhysicsMaterial::make(m), c.trigger);
        });
        tw.frame();
        weaponIn(tw.scene())->Fire();
        // Holds for trigger walls too: the ray reports them like solid ones.
        EXPECT_EQ(spyOf(tw.scene(), "wall").count(names::msg::ChangeHealth), 1) << "damage without an effect too";
        int made = 0;
        for (const char* name : all) made += countNamed(tw.scene(), name);
        if (!c.effect) {
            EXPECT_EQ(made, 0) << c.material << " trigger " << c.trigger;
            continue;
        }
        EXPECT_EQ(made, 1) << c.material;
        GameObject* effect = tw.scene().find(c.effect);
        ASSERT_NE(effect, nullptr) << c.material;
        // As a child of the wall the effect moves along with it.
        EXPECT_EQ(effect->transform().parent(), &tw.scene().find("wall")->transform());
        // The wall is 1 thick and centred at 10, so the near face is at 9.5.
        EXPECT_NEAR(effect->transform().position().z, 9.5f, 1e-3f) << "at the hit point on the near face";
    }
}

TEST(WeaponAIFiring, ComputerShotCountsTwiceInTheBurst) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        Weapon& w = addWeapon(s);
        w.playerWeapon = false;
        // Well above 2, so the double count neither ends the burst nor resets the counter before
        // it is read.
        w.burstRate = 10;
        w.rateOfFire = 8;
        addWall(s, "wall", Vec3(0, 0, 10));
    });
    // Eight frames are 0.125 s, exactly one interval at this rate; the assert below makes sure the
    // weapon is ready to fire.
    tw.frames(8);
    Weapon* w = weaponIn(tw.scene());
    ASSERT_GE(w->fireTimer, w->actualROF);
    w->AIFiring();
    tw.frame();
    EXPECT_EQ(w->burstCounter, 2);
    // One hit against a counter of 2 shows that the double count is bookkeeping, not a second
    // shot.
    EXPECT_EQ(spyOf(tw.scene(), "wall").count(names::msg::ChangeHealth), 1);
    // Rests on the magazine size the setup leaves, as this test does not set one.
    EXPECT_EQ(w->currentAmmo, 11);
}

// What a computer-driven shot leaves behind: a hit on the wall (Fire) or a rocket (Launch).
namespace {
const char* const kAiRocket = "test ai rocket";

// Puts one gun and one wall in the scene and hands back the weapon, so a test can adjust it before
// the first frame.
Weapon& computerGun(Scene& s, WeaponType type) {
    Weapon& w = addWeapon(s);
    w.playerWeapon = false;
    w.rateOfFire = 8;
    w.type = type;
    w.projectile = markerTemplate(kAiRocket);
    addWall(s, "wall", Vec3(0, 0, 10));
    return w;
}

// Every type but Raycast is counted by its rockets, so this does not suit a beam; the beam test
// counts the wall's messages itself.
int shotsSeen(Scene& s, WeaponType type) {
    return type == WeaponType::Raycast ? spyOf(s, "wall").count(names::msg::ChangeHealth) : countNamed(s, kAiRocket);
}
} // namespace

TEST(WeaponAIFiring, WaitsTheDelayBeforeTheShot) {
    for (WeaponType type : {WeaponType::Raycast, WeaponType::Projectile, WeaponType::Rajema}) {
        SCOPED_TRACE(static_cast<int>(type));
        WeaponWorld tw;
        tw.load([&](Scene& s) { computerGun(s, type).delayBeforeFire = 0.25f; });
        // Waits out the interval between shots first, so that afterwards only the delay can hold
        // the shot back.
        tw.frames(8);
        weaponIn(tw.scene())->RemoteFire();
        tw.frames(8);
        EXPECT_EQ(shotsSeen(tw.scene(), type), 0) << "an eighth of a second in";
        // Twenty frames after the call, 0.3125 s, the delay is over. The count must be exactly 1:
        // a single call gives a single shot.
        tw.frames(12);
        EXPECT_EQ(shotsSeen(tw.scene(), type), 1) << "past the quarter second";
    }
}

// The burst limit holds the computer's rifle, not its launchers.
TEST(WeaponAIFiring, OnlyTheRifleWaitsOutABurst) {
    struct Case {
        WeaponType type;
        int shots;
    } cases[] = {{WeaponType::Raycast, 0}, {WeaponType::Projectile, 1}, {WeaponType::BV06, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        WeaponWorld tw;
        tw.load([&](Scene& s) {
            Weapon& w = computerGun(s, c.type);
            w.burstRate = 2;
            // Far longer than the few frames of the test, so the pause cannot run out and let the
            // rifle fire.
            w.burstPause = 10;
        });
        tw.frames(8);
        Weapon* w = weaponIn(tw.scene());
        // Puts the burst at its limit by hand instead of firing two shots first.
        w->burstCounter = 2;
        w->AIFiring();
        tw.frame();
        EXPECT_EQ(shotsSeen(tw.scene(), c.type), c.shots);
    }
}

// Called every frame, a computer's beam burns until it is hot, then stays off until it has cooled.
TEST(WeaponAIFiring, BeamsUntilHotThenCools) {
    WeaponWorld tw;
    tw.load([](Scene& s) {
        Weapon& w = computerGun(s, WeaponType::Beam);
        // A quarter second is 16 frames of 1/64 s, which is how long the loop below keeps the beam
        // burning.
        w.maxBeamHeat = 0.25f;
    });
    tw.frame();
    Weapon* w = weaponIn(tw.scene());
    // The beam has to be asked for anew before each frame, and it must exist as soon as the call
    // returns.
    for (int i = 0; i < 16; ++i) {
        w->AIFiring();
        ASSERT_TRUE(w->beamGO) << "frame " << i;
        tw.frame();
    }
    // The beam does damage once a frame.
    EXPECT_EQ(spyOf(tw.scene(), "wall").count(names::msg::ChangeHealth), 16);
    EXPECT_TRUE(w->coolingDown);
    // The seventeenth request comes while the weapon is cooling: no beam, falling heat and no
    // further damage.
    w->AIFiring();
    tw.frame();
    EXPECT_FALSE(w->beamGO) << "too hot";
    EXPECT_LT(w->beamHeat, 0.25f);
    EXPECT_EQ(spyOf(tw.scene(), "wall").count(names::msg::ChangeHealth), 16);
}
