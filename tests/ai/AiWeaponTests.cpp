// The enemy gunner: what it engages, what its rounds do, when it may fire, its magazine, its
// rocket pod and its marker on the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/Ai_guns_list.h"
#include "battle/networkleaveRoom.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/ai/AiTestScene.h"

using namespace kv;
using namespace kv::test;

// The gunner aims at the main camera, and the soldier stands 2 units in front of it, in the line
// of fire. With the camera at 16 the soldier is at 14, a distance at which the other case fires,
// so the range is measured to the camera and not to what the ray would meet.
TEST(AiWeapon, EngagesOnlyWithinRangeAndHurtsWhatItsRayMeets) {
    struct Case {
        float cameraAt;
        bool fires;
    };
    for (const Case c : {Case{16, false}, Case{14, true}}) {
        SCOPED_TRACE(c.cameraAt);
        AiWorld w;
        Ai_Weapon* gun = nullptr;
        w.load([&](Scene& s) {
            addBattle(s, true, {0, 0, c.cameraAt});
            gun = &addGunner(s);
            addTarget(s, "soldier", {0, 0, c.cameraAt - 2});
        });
        w.frames(3);
        EXPECT_EQ(damageCount(w.scene(), "soldier") > 0, c.fires);
        // The magazine is checked as well, so a gunner that fired and missed would not pass for
        // one that held its fire.
        EXPECT_EQ(gun->currentAmmo < 12, c.fires);
        if (c.fires) {
            const auto& call = w.scene().find("soldier")->getComponent<MessageSpy>()->calls().front();
            EXPECT_FLOAT_EQ(call.arg.as<float>().value_or(0), -80.0f) << "a ray sends -power";
        }
    }
}

TEST(AiWeapon, SparesTheEnemySoldiersButStillMarksTheHit) {
    AiWorld w;
    const Template* hit = Templates::add("ai test hit", [](GameObject&) {});
    w.load([&](Scene& s) {
        addBattle(s, true, {0, 0, 10});
        // The first effect slot is left null; the hit must still show the template in the second.
        addGunner(s).hitEffects = {nullptr, hit};
        addTarget(s, "chaser", {0, 0, 5}).setTag(names::tag::EnemyAIChaser);
    });
    w.frames(2);
    EXPECT_EQ(damageCount(w.scene(), "chaser"), 0);
    EXPECT_GE(countNamed(w.scene(), "ai test hit"), 1);
}

// The match is not released, so this test is about aiming alone. The missiles stand at 45 degrees
// to either side while the camera is straight ahead, which makes the heading tell them apart.
TEST(AiWeapon, AimsAtThePlayersMissilesFirstEachInTurnThenBackAtTheCamera) {
    AiWorld w;
    Ai_Weapon* gun = nullptr;
    GameObject *first = nullptr, *second = nullptr;
    w.load([&](Scene& s) {
        addBattle(s, false, {0, 0, 10});
        gun = &addGunner(s);
        first = &s.createObject("missile 1");
        first->transform().setPosition({-5, 0, 5});
        first->setTag(names::tag::kornet_mesh);
        second = &s.createObject("missile 2");
        second->transform().setPosition({5, 0, 5});
        second->setTag(names::tag::kornet_mesh);
    });
    w.frames(2);
    EXPECT_EQ(gun->target.get(), &mainCamera(w.scene())->transform()) << "missiles count from the next search on";
    // A quarter of a second is 16 frames, long enough for the gunner's periodic search to find
    // both missiles.
    w.seconds(0.25f);
    ASSERT_EQ(gun->kornetList.size(), 2u);
    EXPECT_EQ(gun->target.get(), &second->transform()) << "each missile in turn, ending on the last";
    // The heading is read before the missiles go, since the turret may turn back toward the camera
    // afterwards. Facing the camera alone would leave it at 0.
    const float heading = gun->transform().eulerAngles().y;
    w.scene().destroy(first);
    w.scene().destroy(second);
    w.frames(2);
    EXPECT_EQ(gun->target.get(), &mainCamera(w.scene())->transform());
    EXPECT_NE(heading, 0.0f) << "the turret turned toward the missiles";
}

// Follows the firing permission through a whole match: no fire before the ready button, none
// during the countdown, fire after it, and none once the death camera exists.
TEST(AiWeapon, HoldsFireUntilTheCountdownEndsAndAfterTheDeathCamera) {
    AiWorld w;
    Ai_Weapon* gun = nullptr;
    w.load([&](Scene& s) {
        addBattle(s, false, {0, 0, 10});
        gun = &addGunner(s);
        addTarget(s, "soldier", {0, 0, 8});
    });
    w.seconds(1);
    EXPECT_FALSE(gun->canFire);
    EXPECT_EQ(damageCount(w.scene(), "soldier"), 0);
    w.scene().findObjectOfType<StartGameManager>()->readyButton();
    // The two waits bracket the end of the countdown: still running 2.5 s after the button, over
    // by 3.5 s.
    w.seconds(2.5f);
    EXPECT_EQ(damageCount(w.scene(), "soldier"), 0) << "still counting";
    w.seconds(1.0f);
    EXPECT_TRUE(gun->canFire);
    EXPECT_GT(damageCount(w.scene(), "soldier"), 0);

    // The death camera silences every gunner, including one that arrives after it.
    w.scene().createObject("death camera").addComponent<networkleaveRoom>();
    w.frame();
    EXPECT_FALSE(gun->canFire);
    // This gunner joins a scene that already holds the death camera, so it cannot rely on having
    // seen the camera appear.
    Ai_Weapon& late = addGunner(w.scene(), "late gunner");
    w.frame();
    EXPECT_FALSE(late.canFire);
}

// The camera and the target are built by hand instead of with addBattle, so only the manager and
// the match start are absent.
TEST(AiWeapon, StaysIdleWithOneLineWhenThePartsOfTheBattleAreMissing) {
    AiWorld w;
    // The capture is opened before the scene loads, so a line written during loading is counted
    // too.
    LogCapture log;
    w.load([&](Scene& s) {
        GameObject& cam = s.createObject("Main Camera");
        cam.setTag(names::tag::MainCamera);
        cam.addComponent<Camera>();
        cam.transform().setPosition({0, 0, 10});
        addGunner(s);
        addTarget(s, "soldier", {0, 0, 8});
    });
    w.frames(30);
    EXPECT_EQ(damageCount(w.scene(), "soldier"), 0);
    // Exactly one line over 30 frames: the warning must not be repeated each frame.
    EXPECT_EQ(log.count("has no battle manager"), 1);
}

// Reload pools the reserve and the magazine, fills up to the capacity and returns the rest. For 30
// in reserve and 5 loaded, the pool is 35: 12 go in and 23 remain. For 5 and 3, all 8 go in. No
// round may be lost or created.
TEST(AiWeapon, MagazineAndReserveAfterAReload) {
    struct Case {
        int reserve, capacity, magazine;
        int reserveAfter, magazineAfter;
    };
    const Case cases[] = {
        {30, 12, 0, 18, 12},  // a full magazine from a large reserve
        {30, 12, 5, 23, 12},  // the rounds left go back to the reserve
        {9, 12, 3, 0, 12},    // just enough
        {5, 12, 3, 0, 8},     // not enough: everything goes in
        {0, 12, 0, 0, 0},     // nothing to load
        {12, 12, 12, 12, 12}, // already full
    };
    AiWorld w;
    Ai_Weapon* gun = nullptr;
    w.load([&](Scene& s) { gun = &addGunner(s); });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reserve << "/" << c.capacity << "/" << c.magazine);
        gun->AmmunitionStore = c.reserve;
        gun->ammoCapacity = c.capacity;
        gun->currentAmmo = c.magazine;
        gun->Reload();
        EXPECT_EQ(gun->AmmunitionStore, c.reserveAfter);
        EXPECT_EQ(gun->currentAmmo, c.magazineAfter);
        // A reload sets the timer below zero by the reload time, and the gun stays silent until
        // the timer has climbed back. Even a reload that moves no rounds does this.
        EXPECT_FLOAT_EQ(gun->fireTimer, -gun->reloadTime);
    }
}

// The magazine starts with its 2 rounds although the reserve is 0. The burst length of 100 keeps
// burst pauses out of the counts, so only ammunition and the reload can stop the gun.
TEST(AiWeapon, AnEmptyMagazineFiresNothingAndTheReloadPausesTheGun) {
    AiWorld w;
    Ai_Weapon* gun = nullptr;
    w.load([&](Scene& s) {
        addBattle(s, true, {0, 0, 10});
        gun = &addGunner(s);
        gun->ammoCapacity = 2;
        gun->AmmunitionStore = 0;
        gun->burstRate = 100;
        addTarget(s, "soldier", {0, 0, 8});
    });
    w.frames(5);
    EXPECT_EQ(gun->currentAmmo, 0);
    EXPECT_EQ(damageCount(w.scene(), "soldier"), 2) << "two rounds, two hits, then nothing";
    EXPECT_EQ(gun->currentAmmo, 0) << "never below an empty magazine";

    gun->infiniteAmmo = true;
    // One round goes out per frame, so two frames raise the count from 2 to 4.
    w.frames(2);
    EXPECT_EQ(damageCount(w.scene(), "soldier"), 4) << "endless rounds fire from an empty magazine";

    gun->infiniteAmmo = false;
    // Switching endless rounds off again leaves an empty magazine and a reserve of 6; the next
    // update has to reload without a call from the test.
    gun->AmmunitionStore = 6;
    w.frame();
    EXPECT_EQ(gun->currentAmmo, 2) << "reloaded by itself";
    EXPECT_LT(gun->fireTimer, 0);
    const int before = damageCount(w.scene(), "soldier");
    // The checks sit 0.1 s before and 0.1 s after the end of the reload, so a frame's difference
    // in timing does not matter.
    w.seconds(gun->reloadTime - 0.1f);
    EXPECT_EQ(damageCount(w.scene(), "soldier"), before) << "silent while reloading";
    w.seconds(0.2f);
    EXPECT_GT(damageCount(w.scene(), "soldier"), before);
}

// At one shot per frame a burst of 3 takes 3 frames, and the pause of 0.25 s lasts 16.
TEST(AiWeapon, BurstsPauseAndSemiLetsGoOfTheTriggerWithoutLosingItsPermission) {
    AiWorld w;
    Ai_Weapon* gun = nullptr;
    w.load([&](Scene& s) {
        addBattle(s, true, {0, 0, 10});
        gun = &addGunner(s);
        gun->burstRate = 3;
        gun->burstPause = 0.25f;
        gun->infiniteAmmo = true;
        addTarget(s, "soldier", {0, 0, 8});
    });
    w.frames(3);
    EXPECT_EQ(damageCount(w.scene(), "soldier"), 3);
    // Fourteen frames stay inside the pause. The 4 that follow pass its end and leave room for
    // exactly one more burst.
    w.frames(14);
    EXPECT_EQ(damageCount(w.scene(), "soldier"), 3) << "the pause after a burst";
    w.frames(4);
    EXPECT_EQ(damageCount(w.scene(), "soldier"), 6) << "the next burst";

    gun->auto_ = Ai_Weapon::FIRING::Semi;
    // A long burst keeps pauses out of the Semi count. A shot every second frame gives about 6 in
    // 12 frames, and the bounds allow one either way.
    gun->burstRate = 100;
    w.frames(12);
    EXPECT_TRUE(gun->canFire) << "a Semi shot is no stop for good";
    const int semiShots = damageCount(w.scene(), "soldier") - 6;
    EXPECT_GE(semiShots, 5);
    EXPECT_LE(semiShots, 7) << "one shot, then a frame with the trigger let go";
}

// The pod has 12 rocket objects but a capacity of 9, so the first 9 show and the last 3 stay
// hidden from the start.
TEST(AiWeapon, RocketPodShowsTheRocketsLeftAndLaunchesOneAShot) {
    AiWorld w;
    Ai_Weapon* gun = nullptr;
    const Template* rocket = Templates::add("ai test rocket", [](GameObject&) {});
    w.load([&](Scene& s) {
        addBattle(s, false, {0, 0, 10});
        gun = &addGunner(s);
        gun->type = Ai_Weapon::WeaponTypeS::Rajema;
        gun->projectile = rocket;
        gun->ammoCapacity = 9;
        gun->burstRate = 1;
        // One shot per burst and a 10 s pause make sure that the two frames below launch a single
        // rocket.
        gun->burstPause = 10;
        for (int i = 1; i <= 12; ++i) gun->EmpetyBullett1.emplace_back(&s.createObject("rocket " + std::to_string(i)));
    });
    // Gives one digit per rocket in list order, 1 for shown, so a failure prints which rockets are
    // wrong.
    auto shown = [&] {
        std::string out;
        for (auto& r : gun->EmpetyBullett1) out += r->activeSelf() ? '1' : '0';
        return out;
    };
    w.frame();
    EXPECT_EQ(shown(), "111111111000");
    // The match is not released, so the gun has held its fire until now; permission is given by
    // hand once the full pod has been checked.
    gun->canFire = true;
    w.frames(2);
    EXPECT_EQ(countNamed(w.scene(), "ai test rocket"), 1);
    EXPECT_EQ(shown(), "111111110000");
}

TEST(AiWeapon, WheelsRockTowardTheSideItFiresTo) {
    AiWorld w;
    Ai_Weapon* gun = nullptr;
    w.load([&](Scene& s) {
        // A camera on the +X side puts the aim at a yaw of 90, in the middle of the right-hand
        // sector from 45 to 135 set below.
        addBattle(s, true, {10, 0, 0});
        gun = &addGunner(s);
        // The turn factor is speed times frame time: 64 * 1/64 = 1, the whole way at once.
        gun->turnSpeed = 64; // reaches the aim in one frame
        gun->A_Right = 45, gun->b_Right = 135;
        // One shot, then the pause in which the bed still rocks.
        gun->burstRate = 1;
        gun->burstPause = 10;
        for (int i = 0; i < 4; ++i) gun->wheels[i] = &s.createObject("wheel " + std::to_string(i)).transform();
    });
    w.frames(2);
    EXPECT_NEAR(gun->transform().eulerAngles().y, 90, 0.5f);
    // Wheels 0 and 2 drop by 0.1 while 1 and 3 rise by 0.1. Once firing is forbidden, one frame
    // has to bring all four back to 0.
    const float expected[4] = {-0.1f, 0.1f, -0.1f, 0.1f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(gun->wheels[i]->localPosition().y, expected[i]) << i;
    gun->canFire = false;
    w.frame();
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(gun->wheels[i]->localPosition().y, 0) << i;
}

TEST(AiWeapon, MarkerFollowsTheEnemyOnTheScreenAndReadsTheDistance) {
    struct Case {
        const char* what;
        Vec3 enemy;
        std::string text;
        float x, y; // <0: only the side matters
        float alpha;
    };
    // Here h is half of the 48-unit marker, so a marker held at the edge stays wholly visible: x
    // runs from 24 to 1896 and y from 24 to 1056.
    const float W = 1920, H = 1080, h = 24;
    // Distances are cut, not rounded: 37.8 reads 37m, and (-5, 0, -30) is 30.4 away and reads 30m.
    // The last enemy is farther off than the 250 one yet its marker is faint, so distance alone
    // does not make a marker opaque.
    const Case cases[] = {
        {"ahead", {0, 0, 37.8f}, "37m", W / 2, H / 2, 0.1f},
        {"far ahead", {0, 0, 250}, "250m", W / 2, H / 2, 1.0f},
        {"behind, to the left", {-5, 0, -30}, "30m", h, -1, 0.1f},
        {"behind, to the right", {5, 0, -30}, "30m", W - h, -1, 0.1f},
        {"ahead, far to the right", {300, 0, 10}, "300m", W - h, -1, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AiWorld w;
        Screen::setSize(1920, 1080);
        Ai_Weapon* gun = nullptr;
        w.load([&](Scene& s) {
            addBattle(s, false, {0, 0, 0});
            gun = &addGunner(s);
            // The car is moved rather than the gun, so turret, barrel and muzzle go along as its
            // children.
            gun->transform().parent()->setPosition(c.enemy);
            GameObject& marker = s.createObject("marker");
            marker.addComponent<RectTransform>()->setSizeDelta({48, 48});
            gun->img = marker.addComponent<Image>();
            gun->meter = s.createObject("meter").addComponent<Text>();
        });
        w.frame();
        const Vec3 at = gun->img->transform().position();
        EXPECT_EQ(gun->meter->text, c.text);
        EXPECT_NEAR(at.x, c.x, 1.0f);
        if (c.y >= 0) {
            EXPECT_NEAR(at.y, c.y, 1.0f);
        }
        // These limits hold for every case, including those whose exact height is left open with
        // -1.
        EXPECT_GE(at.y, h);
        EXPECT_LE(at.y, H - h);
        EXPECT_FLOAT_EQ(gun->img->color.a, c.alpha);
        EXPECT_FLOAT_EQ(gun->img->alphaHitTestMinimumThreshold, 0.001f);
    }
}

// Four guns are offered but only variants 1 to 3 may come up, so the fourth must be removed every
// time.
TEST(AiGunsList, KeepsOneOfTheFirstThreeGunsAndSeatsTheGunnerThere) {
    AiWorld w;
    // Indexed by the variant itself, which counts from 1; slot 0 stays unused.
    int seen[5] = {};
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        // Seeding comes before the load so that the choice is drawn from this seed, which makes
        // each of the 40 rounds repeatable.
        Random::seed(seed);
        Ai_guns_list* list = nullptr;
        w.load([&](Scene& s) {
            GameObject& car = s.createObject("car");
            list = car.addComponent<Ai_guns_list>();
            for (int i = 0; i < 4; ++i) {
                GameObject& gun = s.createObject("gun " + std::to_string(i + 1), &car.transform());
                gun.setActive(false);
                list->WeaponsCar.emplace_back(&gun);
                GameObject& seat = s.createObject("seat " + std::to_string(i + 1), &gun.transform());
                // Each seat gets its own x, from 0 to 3, so the gunner's position shows which one
                // was taken: variant 2 means x = 1.
                seat.transform().setPosition({static_cast<float>(i), 2, 0});
                list->CarSet.emplace_back(&seat.transform());
            }
            GameObject& gunner = s.createObject("gunner", &car.transform());
            gunner.setActive(false);
            list->Player = &gunner;
        });
        w.frame();
        const int v = list->variant();
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        ++seen[v];
        // countNamed does not look at the active flag, so a gun that was merely hidden would still
        // count; those not chosen have to be gone.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(countNamed(w.scene(), "gun " + std::to_string(i)), i == v ? 1 : 0);
        GameObject* gunner = w.scene().find("gunner");
        ASSERT_TRUE(gunner);
        // The gunner was created inactive, so the list must switch it on as well as seat it.
        EXPECT_TRUE(gunner->activeSelf());
        EXPECT_EQ(gunner->transform().parent()->gameObject().name(), "seat " + std::to_string(v));
        EXPECT_NEAR(gunner->transform().position().x, static_cast<float>(v - 1), 1e-4f);
    }
    // Over the 40 seeds each permitted gun has to come up at least once, which a fixed choice
    // would fail.
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
}
