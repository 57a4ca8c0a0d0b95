/*
 * Runs one battle map in a single offline world and checks what the manager builds from the stored
 * settings: soldier, enemy, vehicle and crates. It then checks how the match ends, by a lost
 * soldier, by leaving or by the death camera. A test stores its settings first and then calls
 * open(), because the manager reads them while the map comes up. Removals wait for the end of a
 * frame, so checks on removed objects follow a further frame.
 */
#include <gtest/gtest.h>

#include <set>

#include "ai/Ai_Weapon.h"
#include "battle/GameManager.h"
#include "battle/names.h"
#include "battle/networkleaveRoom.h"
#include "engine/core/BuildList.h"
#include "engine/core/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleSettings.h"
#include "tests/battle/BattleFixture.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

// Gives each test empty in-memory settings, the registered test templates and a world with no
// battle map in it yet. The map is loaded by open(), which a test may call several times.
class BattleMap : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        registerBattleTestScenes();
    }
    // Builds the map, applies the edit and runs one frame. The edit comes after the build and
    // before that frame, so it can empty lists or add objects that the start will then find. The
    // returned reference belongs to the loaded scene and is dead after the next load.
    GameManager& open(const std::function<void(GameManager&)>& edit = {}) {
        GameManager* made = nullptr;
        tw.load([&](Scene& s) {
            made = &buildTestMap(s);
            if (edit) edit(*made);
        }, kTestMap);
        tw.frame();
        return *made;
    }
    // Vehicle names still in the scene (not marked for removal).
    std::vector<std::string> vehiclesLeft() {
        std::vector<std::string> out;
        // Names come out in the order of names::car::all, so an expected list with several
        // vehicles would have to follow that order.
        for (const char* name : names::car::all)
            if (countNamed(tw.scene(), name)) out.push_back(name);
        return out;
    }
    TestWorld tw;
};

} // namespace

TEST_F(BattleMap, OfflineStartPlacesOneSoldierAndOneEnemy) {
    GameManager& gm = open();
    // SetUp stores no mode, so this is the manager's own default and not a value read from
    // settings.
    EXPECT_TRUE(gm.Offline) << "no stored mode keeps the offline default";
    EXPECT_FALSE(gm.startGame);
    EXPECT_TRUE(gm.enemy);
    EXPECT_EQ(countNamed(tw.scene(), "test enemy"), 1);
    EXPECT_EQ(countTagged(tw.scene(), names::tag::Player), 1);
    EXPECT_TRUE(tw.scene().find("enemy button"));
    EXPECT_EQ(GameManager::Instance.get().get(), &gm);
    EXPECT_EQ(VehicleSettings::controllerType(), CarControllerType::Mobile) << "the on-screen driving controls";
    // No limit: every request brings one more, until enemies are switched off.
    gm.spawnEnemy();
    gm.spawnEnemy();
    EXPECT_EQ(countNamed(tw.scene(), "test enemy"), 3);
    // The flag is checked on each request: enemies already placed stay, and the count remains at
    // 3.
    gm.enemy = false;
    gm.spawnEnemy();
    EXPECT_EQ(countNamed(tw.scene(), "test enemy"), 3);
}

// Over a few draws the soldier stands on each soldier spawn point and the enemy on each enemy
// spawn point, unturned (the points themselves are turned), and on nothing else.
TEST_F(BattleMap, SoldierAndEnemyStandOnTheirOwnSpawnPointsUnturned) {
    std::set<std::string> soldierSpots, enemySpots;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Seeding has to precede open(), which makes the random picks. Fixed seeds also make the
        // twelve draws the same on every run.
        Random::seed(seed);
        GameManager& gm = open();
        ASSERT_TRUE(gm._playerscript);
        soldierSpots.insert(spawnPointUnder(gm._playerscript->gameObject(), gm.spawnPoints));
        std::vector<GameObject*> enemies = objectsNamed(tw.scene(), "test enemy");
        // Exactly one enemy is required before enemies[0] is read.
        ASSERT_EQ(enemies.size(), 1u);
        enemySpots.insert(spawnPointUnder(*enemies[0], gm.EnemySpawnPoints));
    }
    EXPECT_EQ(soldierSpots, (std::set<std::string>{"soldier spawn 0", "soldier spawn 1"}));
    EXPECT_EQ(enemySpots, (std::set<std::string>{"enemy spawn 0", "enemy spawn 1"}));
}

// Loads the map once per stored name. With no key the first vehicle is kept by default; a name
// that matches no vehicle removes them all, with no fall back to the default.
TEST_F(BattleMap, CarModelKeepsItsVehicleAndRemovesTheRest) {
    struct Case {
        const char* stored; // nullptr: no key
        std::vector<std::string> left;
    };
    const std::vector<Case> cases{
        {nullptr, {"MitshiL200 - 2009"}},
        {"Toyota_24", {"Toyota_24"}},
        {"tundra_2019", {"tundra_2019"}},
        {"Unknown car", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        // SetUp runs once for the whole table, so the previous row's key has to be cleared here or
        // the absent case would not be absent.
        Settings::deleteAll();
        if (c.stored) Settings::setString("CarModel", c.stored);
        GameManager& gm = open();
        tw.frame(); // removals take effect at the end of the frame
        EXPECT_EQ(vehiclesLeft(), c.left);
        // The field holds only what was stored: in the absent case it stays empty although a
        // default vehicle is kept.
        EXPECT_EQ(gm.Carmodel, c.stored ? c.stored : "");
        for (const std::string& name : c.left) {
            GameObject* car = tw.scene().find(name);
            ASSERT_TRUE(car) << "kept and active";
            const Vec3 p = car->transform().position();
            // Either point may be drawn, so both x values pass, while y and z are common to the
            // two points.
            EXPECT_TRUE(p.x == 20.0f || p.x == 30.0f) << "x of a vehicle spawn point";
            EXPECT_FLOAT_EQ(p.y, 1.0f);
            EXPECT_FLOAT_EQ(p.z, 50.0f);
        }
    }
}

TEST_F(BattleMap, SoldierIsTheTemplateNamedBySkinElseTheFirst) {
    struct Case {
        const char* stored;
        const char* spawned;
    };
    // Unlike the vehicle, an unknown skin falls back to the first template: "nobody" gives "player
    // 1", the same as no key.
    for (const Case& c : {Case{nullptr, "player 1"}, Case{"player 2", "player 2"}, Case{"nobody", "player 1"}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        Settings::deleteAll();
        if (c.stored) Settings::setString("playerSkin", c.stored);
        GameManager& gm = open();
        EXPECT_EQ(countTagged(tw.scene(), names::tag::Player), 1);
        EXPECT_EQ(countNamed(tw.scene(), c.spawned), 1);
        ASSERT_TRUE(gm._playerscript);
        EXPECT_EQ(gm._playerscript->gameObject().name(), c.spawned);
        auto* control = dynamic_cast<FakeControl*>(gm._playerscript.get());
        // The soldier starts locked and waits for CanPlay. Without this check the release below
        // could pass on a soldier that was free from the start.
        EXPECT_FALSE(control->canPlay);
        gm.CanPlay(false);
        EXPECT_TRUE(control->canPlay) << "the soldier is released whatever the argument";
    }
}

TEST_F(BattleMap, LoseGameRemovesARegisteredSoldierOnce) {
    GameManager& gm = open();
    auto* control = dynamic_cast<FakeControl*>(gm._playerscript.get());
    ASSERT_TRUE(control);
    // Entries are keyed by the player's number written as text, so LoseGame(7) finds "7" and
    // LoseGame(8) finds nothing.
    gm.players["7"] = control;
    gm.playerInGame = 2;
    gm.LoseGame(8);
    EXPECT_EQ(gm.playerInGame, 2) << "an unregistered number changes nothing";
    gm.LoseGame(7);
    // The second call comes in the same frame, before the soldier is gone from the scene, and must
    // not lower the count again: 2 becomes 1, not 0.
    gm.LoseGame(7);
    EXPECT_EQ(gm.playerInGame, 1);
    tw.frame();
    EXPECT_EQ(countTagged(tw.scene(), names::tag::Player), 0);
}

TEST_F(BattleMap, LeaveRoomOfflineReturnsToTheMenu) {
    GameManager& gm = open();
    gm.LeaveRoom();
    tw.frame();
    EXPECT_EQ(tw.scene().buildIndex(), 0);
    EXPECT_FALSE(GameManager::Instance.get()) << "the instance of a gone scene reads empty";
}

TEST_F(BattleMap, EmptyListsSpawnNothing) {
    LogCapture log;
    // Every list is emptied except the RPG crate positions, which lose only their last entry. That
    // is enough for add_AmmoRPG to place no crate at all and to leave its counter at 0.
    GameManager& gm = open([](GameManager& g) {
        g.spawnPoints.clear();
        g.EnemySpawnPoints.clear();
        g.spawnCarsPoints.clear();
        g.charsNamePrefab = {};
        g.ammo_RPG_positios.pop_back();
    });
    tw.frame();
    EXPECT_EQ(countTagged(tw.scene(), names::tag::Player), 0);
    EXPECT_EQ(countNamed(tw.scene(), "test enemy"), 0);
    EXPECT_FALSE(gm._playerscript);
    gm.CanPlay(true); // no soldier: nothing to release
    // The vehicle choice does not depend on spawn points: the default one is still kept and the
    // rest removed, only the move is skipped, so its x stays 0.
    EXPECT_EQ(vehiclesLeft(), std::vector<std::string>{"MitshiL200 - 2009"}) << "kept where it stands";
    EXPECT_FLOAT_EQ(tw.scene().find("MitshiL200 - 2009")->transform().position().x, 0.0f);
    gm.add_AmmoRPG();
    EXPECT_EQ(gm.AmmoRPG, 0);
    EXPECT_EQ(countNamed(tw.scene(), "test crate"), 0);
    EXPECT_TRUE(log.contains("no soldier template"));
    EXPECT_TRUE(log.contains("no enemy positions"));
}

// ---- the death camera ----

TEST_F(BattleMap, DeathCameraKeepsTheFirstRemovesVehicleCamerasAndLeavesAfterTenSeconds) {
    open([](GameManager& g) {
        Scene& s = g.scene();
        s.createObject("vehicle camera").setTag(names::tag::VehicleCamera);
        s.createObject("vehicle camera 2").setTag(names::tag::VehicleCamera);
        GameObject& minimap = s.createObject("minimap screen");
        minimap.setTag(names::tag::MiniMapSC);
        // It starts inactive, and find returns active objects only, so finding it later shows that
        // the camera switched it on.
        minimap.setActive(false);
    });
    Ai_Weapon* gunner = tw.scene().find("gunner")->getComponent<Ai_Weapon>();
    // Set to true by hand, so that the false read below can only come from the death camera.
    gunner->canFire = true;
    GameObject* first = tw.scene().instantiate(*Templates::find("test deathcam"));
    GameObject* second = tw.scene().instantiate(*Templates::find("test deathcam"));
    // The references read empty once their object is removed, which the raw pointers could not
    // show.
    Ref<GameObject> firstRef = first, secondRef = second;
    tw.frame();
    EXPECT_TRUE(firstRef);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(countTagged(tw.scene(), names::tag::VehicleCamera), 0);
    EXPECT_TRUE(tw.scene().find("minimap screen")) << "the minimap screen is switched on";
    EXPECT_FALSE(gunner->canFire);
    tw.seconds(9.8f);
    EXPECT_EQ(tw.scene().buildIndex(), kTestMap);
    // The two waits bracket the ten seconds: about 9.8 s is still on the map, about 10.2 s is in
    // the menu.
    tw.seconds(0.4f);
    EXPECT_EQ(tw.scene().buildIndex(), 0);
}

// The death screen's two buttons: one back to the first battle map, one to the second.
TEST_F(BattleMap, DeathScreenButtonsLoadTheFirstAndTheSecondMap) {
    BuildList::set(names::scene::Map1, "test map one", [](Scene& s) { s.createObject("map one"); });
    BuildList::set(names::scene::Map2, "test map two", [](Scene& s) { s.createObject("map two"); });
    struct Case {
        void (networkleaveRoom::*button)();
        // The method names do not match their targets: NetworkScene loads the first map and
        // Map1Scene the second.
        int loads;
    } cases[] = {{&networkleaveRoom::NetworkScene, names::scene::Map1}, {&networkleaveRoom::Map1Scene, names::scene::Map2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loads);
        // Each case ends in another scene, so the battle map and its camera are made anew for the
        // next button.
        open();
        GameObject* cam = tw.scene().instantiate(*Templates::find("test deathcam"));
        tw.frame();
        (cam->getComponent<networkleaveRoom>()->*c.button)();
        tw.frames(2);
        EXPECT_EQ(tw.scene().buildIndex(), c.loads);
    }
}

TEST_F(BattleMap, DeathCameraWithoutABattleManagerStaysQuiet) {
    tw.load([](Scene& s) { s.createObject("nothing"); }, 50);
    tw.scene().instantiate(*Templates::find("test deathcam"));
    // Eleven seconds run past the camera's delay. With no manager in the scene there is nothing to
    // leave through, and scene 50 stays loaded.
    tw.seconds(11.0f);
    EXPECT_EQ(tw.scene().buildIndex(), 50);
}
