// Rules both battle managers share: the buildings variant and the crate countdown.
#include <gtest/gtest.h>

#include <functional>

#include "battle/GameManager.h"
#include "battle/GameManagerOffline.h"
#include "battle/names.h"
#include "engine/settings/Settings.h"
#include "tests/battle/BattleFixture.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

// One row per crate kind, pairing the spawn method and the use counter of each manager as member
// pointers, so a single test body can drive both classes. The kind text is also the prefix of the
// spot names looked up later, such as "AmmoM4 spot 0" to "AmmoM4 spot 3", so it must match the
// names in the built scenes.
struct CrateOps {
    void (GameManager::*map)();
    int GameManager::*mapCounter;
    void (GameManagerOffline::*single)();
    int GameManagerOffline::*singleCounter;
    const char* kind;
};

const CrateOps kCrateOps[] = {
    {&GameManager::add_AmmoM4, &GameManager::AmmoM4, &GameManagerOffline::add_AmmoM4, &GameManagerOffline::AmmoM4, "AmmoM4"},
    {&GameManager::add_AmmoM16, &GameManager::AmmoM16, &GameManagerOffline::add_AmmoM16, &GameManagerOffline::AmmoM16, "AmmoM16"},
    {&GameManager::add_AmmoAKM, &GameManager::AmmoAKM, &GameManagerOffline::add_AmmoAKM, &GameManagerOffline::AmmoAKM, "AmmoAKM"},
    {&GameManager::add_AmmoPKT, &GameManager::AmmoPKT, &GameManagerOffline::add_AmmoPKT, &GameManagerOffline::AmmoPKT, "AmmoPKT"},
    {&GameManager::add_AmmoRPG, &GameManager::AmmoRPG, &GameManagerOffline::add_AmmoRPG, &GameManagerOffline::AmmoRPG, "AmmoRPG"},
    {&GameManager::add_AmmoOUM, &GameManager::AmmoOUM, &GameManagerOffline::add_AmmoOUM, &GameManagerOffline::AmmoOUM, "AmmoOUM"},
};

class SharedRules : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        registerBattleTestScenes();
    }
    // Opens the map (single = false) or the single-player scene; `edit` runs before waking.
    void open(bool single, const std::function<void(Scene&)>& edit = {}) {
        // The edit callback comes after the builder because it looks objects up by name, and they
        // have to exist by then.
        tw.load([&](Scene& s) {
            if (single) buildSinglePlayer(s);
            else buildTestMap(s);
            if (edit) edit(s);
        }, single ? kTestSinglePlayer : kTestMap);
        tw.frame();
    }
    TestWorld tw;
};

} // namespace

TEST_F(SharedRules, BuildingsVariant) {
    struct Case {
        const char* stored; // nullptr: no key
        bool editorOn;      // the scene's own state: buildings and picture with them on, picture without off (or the reverse)
        int buildings;      // -1 removed, 0 inactive, 1 active
        bool with;
        bool without;
    };
    // The stored text is matched exactly. "true" brings the buildings and the picture with them,
    // even into a scene saved without them, and "False" removes the buildings object altogether.
    // With no key the scene keeps its own state, whichever that is. "TRUE" has to behave like no
    // key, so a comparison that ignores case would fail the last row.
    const Case cases[] = {
        {"true", false, 1, true, false},
        {"False", true, -1, false, true},
        {nullptr, true, 1, true, false},
        {nullptr, false, 0, false, true},
        {"TRUE", false, 0, false, true},
    };
    for (bool single : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(single ? "single player, " : "map, ") + (c.stored ? c.stored : "(absent)"));
            Settings::deleteAll();
            // The key must equal, letter for letter, the one the battle code reads, and it has to
            // be stored before open(), which runs the scene's first frame.
            if (c.stored) Settings::setString("Bulidings", c.stored);
            open(single, [&](Scene& s) {
                s.find("Buildings")->setActive(c.editorOn);
                s.find("map with")->setActive(c.editorOn);
                s.find("map without")->setActive(!c.editorOn);
            });
            tw.frame();
            // Walks the whole object list because an inactive object must be told apart from a
            // removed one. An object already marked destroyed counts as removed, so -1 means that
            // no live object has the name.
            auto state = [&](const char* n) {
                for (GameObject* o : tw.scene().objects())
                    if (o->name() == n && !o->isDestroyed()) return o->activeSelf() ? 1 : 0;
                return -1;
            };
            EXPECT_EQ(state("Buildings"), c.buildings);
            EXPECT_EQ(state("map with"), c.with ? 1 : 0);
            EXPECT_EQ(state("map without"), c.without ? 1 : 0);
        }
}

// The counter tells how many uses the last batch still covers. The first use finds 0, puts out
// four crates and sets it to 4. Uses two to four lower it to 3, 2 and 1 without a crate. The fifth
// would reach 0, so it puts out four more and sets 4 again, which makes eight crates.
TEST_F(SharedRules, CratesComeInFoursAtTheFirstFourPositions) {
    for (bool single : {false, true})
        for (const CrateOps& k : kCrateOps) {
            SCOPED_TRACE(std::string(single ? "single player " : "map ") + k.kind);
            open(single);
            // Both types are looked up, but the lambdas below dereference only the one that single
            // selects, since each scene is built around one manager.
            auto* map = tw.scene().findObjectOfType<GameManager>();
            auto* sp = tw.scene().findObjectOfType<GameManagerOffline>();
            auto add = [&] { single ? (sp->*k.single)() : (map->*k.map)(); };
            auto counter = [&] { return single ? sp->*k.singleCounter : map->*k.mapCounter; };
            const int before = countNamed(tw.scene(), "test crate");
            // The same TestWorld is loaded again for every kind, so this makes sure that no crate
            // from the previous round is counted.
            EXPECT_EQ(before, 0);

            add();
            EXPECT_EQ(countNamed(tw.scene(), "test crate"), 4);
            EXPECT_EQ(counter(), 4);
            for (int i = 0; i < 3; ++i) add();
            EXPECT_EQ(countNamed(tw.scene(), "test crate"), 4) << "three more uses bring none";
            EXPECT_EQ(counter(), 1);
            add();
            EXPECT_EQ(countNamed(tw.scene(), "test crate"), 8) << "the fourth brings four more";
            EXPECT_EQ(counter(), 4);

            // Each crate stands at its position with its rotation, in index order.
            std::vector<GameObject*> crates;
            // Eight crates exist by now and only the first four are compared. This relies on
            // objects() listing them in the order they were made, so that crate i belongs to spot
            // i.
            for (GameObject* o : tw.scene().objects())
                if (o->name() == "test crate") crates.push_back(o);
            for (int i = 0; i < 4; ++i) {
                GameObject* spot = tw.scene().find(std::string(k.kind) + " spot " + std::to_string(i));
                EXPECT_TRUE(Vec3::distance(crates[i]->transform().position(), spot->transform().position()) < 1e-4f);
                EXPECT_TRUE(Quat::angle(crates[i]->transform().rotation(), spot->transform().rotation()) < 0.01f);
            }
        }
}
