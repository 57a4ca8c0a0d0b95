/*
 * Checks the single-player battle from its start to the return to the menu: what is spawned and
 * where, how the enemy counter falls, which soldier a stored skin selects, and what happens when
 * lists or templates are missing. The tests go through open(), which builds the scene, applies a
 * test's changes to the manager before it wakes and runs one frame, so start-up has already
 * happened when it returns. The expected numbers therefore include the first enemy, which start-up
 * spawns itself. Scene changes take effect at the end of a frame, so a test runs a frame before it
 * looks for build index 0.
 */
#include <gtest/gtest.h>

#include <set>

#include "battle/GameManagerOffline.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"
#include "tests/battle/BattleFixture.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

class SinglePlayer : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        registerBattleTestScenes();
    }
    // Builds the single-player scene, lets `edit` change it before it wakes, runs the first frame.
    GameManagerOffline& open(const std::function<void(GameManagerOffline&)>& edit = {}) {
        // Filled in by the load callback, because the manager exists only once the scene is being
        // built. The returned reference belongs to that scene, so a test that opens another one
        // must use the new reference.
        GameManagerOffline* made = nullptr;
        tw.load([&](Scene& s) {
            made = &buildSinglePlayer(s);
            if (edit) edit(*made);
        }, kTestSinglePlayer);
        tw.frame();
        return *made;
    }
    std::string counter() { return tw.scene().find("enemies")->getComponent<Text>()->text; }
    TestWorld tw;
};

} // namespace

TEST_F(SinglePlayer, StartSpawnsTheFirstEnemyTheSoldierAndOneVehicle) {
    GameManagerOffline& gm = open();
    // The manager begins with 100 enemies to come, and start-up has already spent one of them.
    EXPECT_EQ(counter(), "99");
    EXPECT_EQ(gm.aliveEnemy, 99);
    EXPECT_EQ(countNamed(tw.scene(), "test enemy"), 1);
    ASSERT_TRUE(gm.Player);
    EXPECT_EQ(gm.Player->name(), "player 1") << "no stored skin reads as \"player 1\"";
    ASSERT_TRUE(gm.Car);
    // The two counts are added because the vehicle is drawn at random: either name may appear, but
    // just one vehicle in total.
    EXPECT_EQ(countNamed(tw.scene(), "test car A") + countNamed(tw.scene(), "test car B"), 1);
    EXPECT_TRUE(tw.scene().find("enemy button")) << "the enemy button is shown";
    EXPECT_EQ(GameManagerOffline::Instance.get().get(), &gm);
    EXPECT_EQ(tw.scene().buildIndex(), kTestSinglePlayer);
}

// Over a few draws the soldier, the vehicle and the first enemy each stand on every point of
// their own list, unturned (the points themselves are turned), and on nothing else.
TEST_F(SinglePlayer, SoldierVehicleAndEnemyStandOnTheirOwnSpawnPointsUnturned) {
    // Sets collect the distinct names seen over all seeds. Comparing whole sets afterwards catches
    // both a point that is never used and an object standing somewhere outside its list. With two
    // equally likely points, twelve draws would miss one of them about once in 2048 tries, and
    // fixed seeds make the outcome repeatable.
    std::set<std::string> soldierSpots, carSpots, enemySpots, cars;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Seeding has to come before open(), because the draws are made while the scene starts.
        Random::seed(seed);
        GameManagerOffline& gm = open();
        ASSERT_TRUE(gm.Player && gm.Car);
        soldierSpots.insert(spawnPointUnder(*gm.Player, gm.spawnPoints));
        carSpots.insert(spawnPointUnder(*gm.Car, gm.spawnCarsPoints));
        cars.insert(gm.Car->name());
        std::vector<GameObject*> enemies = objectsNamed(tw.scene(), "test enemy");
        // Must stop the test here on a wrong count, since the element at index 0 is read next.
        ASSERT_EQ(enemies.size(), 1u);
        enemySpots.insert(spawnPointUnder(*enemies[0], gm.EnemySpawnPoints));
    }
    EXPECT_EQ(soldierSpots, (std::set<std::string>{"soldier spawn 0", "soldier spawn 1"}));
    EXPECT_EQ(carSpots, (std::set<std::string>{"car spawn 0", "car spawn 1"}));
    EXPECT_EQ(enemySpots, (std::set<std::string>{"enemy spawn 0", "enemy spawn 1"}));
    EXPECT_EQ(cars, (std::set<std::string>{"test car A", "test car B"})) << "either vehicle may come";
}

TEST_F(SinglePlayer, EachSpawnCountsDownAndTheLastOneEndsTheBattle) {
    // With three enemies the count runs 3, 2 at start, then 1 and 0 after the two calls. The enemy
    // flag is still true at 1 and turns false when the count reaches 0.
    GameManagerOffline& gm = open([](GameManagerOffline& g) { g.aliveEnemy = 3; });
    EXPECT_EQ(counter(), "2");
    gm.spawnEnemy();
    EXPECT_EQ(counter(), "1");
    EXPECT_TRUE(gm.enemy);
    gm.spawnEnemy();
    EXPECT_EQ(counter(), "0");
    EXPECT_FALSE(gm.enemy);
    // After the end a further request spawns nothing and asks for the menu again.
    gm.spawnEnemy();
    // One enemy from start-up and two from the calls that counted down. The last of them still
    // appears although it ends the battle, while the extra request adds none and leaves the count
    // at 0 instead of taking it below.
    EXPECT_EQ(countNamed(tw.scene(), "test enemy"), 3);
    EXPECT_EQ(gm.aliveEnemy, 0);
    // The menu load is only requested by the call above, so a frame has to pass before the build
    // index changes.
    tw.frame();
    EXPECT_EQ(tw.scene().buildIndex(), 0);
}

// Start-up spawns the single enemy, the count drops from 1 to 0, and the menu is loaded within the
// frame that open() runs. The returned reference is ignored because its scene has already been
// replaced.
TEST_F(SinglePlayer, OneEnemyLeftEndsTheBattleAtStart) {
    open([](GameManagerOffline& g) { g.aliveEnemy = 1; });
    // The load runs at the end of the first frame.
    EXPECT_EQ(tw.scene().buildIndex(), 0);
}

TEST_F(SinglePlayer, SkinPicksTheSoldierTemplatesByName) {
    struct Case {
        const char* stored; // nullptr: no key
        int player1;
        int player2;
    };
    // With templates listed as "player 2", "player 1", "player 2", a missing key falls back to
    // "player 1" and gives one soldier. A stored "player 2" matches two entries and gives two, and
    // "nobody" matches none, so Player stays empty.
    for (const Case& c : {Case{nullptr, 1, 0}, Case{"player 2", 0, 2}, Case{"nobody", 0, 0}}) {
        Settings::deleteAll();
        if (c.stored) Settings::setString("playerSkin", c.stored);
        // "player 2" is listed twice: both copies spawn and Player is the later one.
        GameManagerOffline& gm = open([](GameManagerOffline& g) {
            g.charsName = {Templates::find("player 2"), Templates::find("player 1"), Templates::find("player 2")};
        });
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        EXPECT_EQ(countNamed(tw.scene(), "player 1"), c.player1);
        EXPECT_EQ(countNamed(tw.scene(), "player 2"), c.player2);
        if (c.player1 + c.player2 == 0) {
            EXPECT_FALSE(gm.Player);
            EXPECT_EQ(counter(), "99") << "the battle runs on without a soldier";
        } else {
            ASSERT_TRUE(gm.Player);
            for (GameObject* o : tw.scene().objects()) {
                if (o->name() == gm.Player->name()) {
                    // Serial numbers grow as objects are made, so no soldier of that name may have
                    // a higher one than Player. With a single soldier this compares it with
                    // itself.
                    EXPECT_LE(o->serial(), gm.Player->serial());
                }
            }
        }
    }
}

TEST_F(SinglePlayer, ComponentsListedForRemovalAreGoneAfterStart) {
    Component* listed = nullptr;
    Component* kept = nullptr;
    open([&](GameManagerOffline& g) {
        GameObject& o = g.scene().createObject("networked only");
        listed = o.addComponent<FakeControl>();
        kept = o.addComponent<Text>();
        // The null entry checks that an empty slot in the list is passed over. Only the listed
        // component goes: its object and the Text beside it must remain.
        g.DestroyComponent = {listed, nullptr};
    });
    GameObject* o = tw.scene().find("networked only");
    ASSERT_TRUE(o);
    // The old pointer is not used here, because its component no longer exists. Asking the object
    // again is the valid way to see that it is gone.
    EXPECT_EQ(o->getComponent<FakeControl>(), nullptr);
    EXPECT_EQ(o->getComponent<Text>(), kept);
}

TEST_F(SinglePlayer, LeaveRoomAndLoseGame) {
    GameManagerOffline& gm = open();
    // Keeps a handle of its own, so the check below follows the soldier object itself and not
    // whatever the manager's Player field holds afterwards.
    Ref<GameObject> soldier = gm.Player;
    gm.LoseGame(12345);
    tw.frame();
    EXPECT_FALSE(soldier) << "the soldier is removed whatever the number";
    // The enemy flag drops during the call. The menu follows after one frame, so the 3.0f does not
    // hold the load back for three seconds.
    gm.LeaveRoom(3.0f);
    EXPECT_FALSE(gm.enemy);
    tw.frame();
    EXPECT_EQ(tw.scene().buildIndex(), 0);
}

TEST_F(SinglePlayer, EmptyListsAndMissingTemplatesSpawnNothingAndKeepTheCounter) {
    // Has to exist before open(), since the message about enemy positions is logged during
    // start-up.
    LogCapture log;
    GameManagerOffline& gm = open([](GameManagerOffline& g) {
        g.EnemySpawnPoints.clear();
        g.spawnPoints.clear();
        g.carsName.clear();
        // Three positions are one short of the four a batch needs, and the M16 kind loses its
        // template instead. Each kind thus fails for a different reason, and both must leave their
        // counters at 0.
        g.ammo_M4_positios.resize(3);
        g.ammo_M16 = nullptr;
    });
    EXPECT_EQ(gm.aliveEnemy, 100);
    EXPECT_EQ(counter(), "100");
    EXPECT_FALSE(gm.Player);
    EXPECT_FALSE(gm.Car);
    gm.add_AmmoM4();
    gm.add_AmmoM16();
    EXPECT_EQ(gm.AmmoM4, 0);
    EXPECT_EQ(gm.AmmoM16, 0);
    EXPECT_EQ(countNamed(tw.scene(), "test crate"), 0);
    // Now there is a position but no template, so the template check is tested apart from the
    // empty list. The count must still be 100, because it falls only when an enemy is really
    // spawned.
    gm.EnemyPrefab = nullptr;
    gm.EnemySpawnPoints.emplace_back(&tw.scene().createObject("spot").transform());
    gm.spawnEnemy();
    EXPECT_EQ(gm.aliveEnemy, 100);
    EXPECT_TRUE(log.contains("no enemy positions"));
    EXPECT_TRUE(log.contains("AmmoM4 crates need a template and four positions"));
    EXPECT_EQ(log.count("AmmoM4 crates"), 1);
    gm.add_AmmoM4();
    EXPECT_EQ(log.count("AmmoM4 crates"), 1) << "logged once";
}
